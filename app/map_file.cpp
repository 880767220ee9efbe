/*
 * Puts newly recorded strokes into a map's JSON and writes it to disk. ReplaceStrokes changes the
 * document in memory, MapFileText turns it into text, and WriteFileAtomically replaces the file
 * through a temporary one, so a reader finds either the old map or the new one. The two steps that
 * can be refused return nothing on success and a message otherwise.
 */
#include "app/map_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace rubout::app {

namespace fs = std::filesystem;

// Texts stay as the designer typed them (UTF-8, not \u escapes), so that a
// map the recorder rewrites differs from its file only where a take changed.
std::string MapFileText(const nlohmann::ordered_json& document) {
    return document.dump(1, ' ', false) + '\n';
}

std::optional<std::string> WriteFileAtomically(const fs::path& file, const std::string& text) {
    // The temporary file lies beside the target because a rename is atomic only within one file
    // system. mkstemp replaces the X's in place, so temp holds the real name afterwards.
    std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) return file.parent_path().string() + ": cannot write a file here: " + std::strerror(errno);
    auto fail = [&](const char* what) {
        // The message is built first, since close and unlink can change errno.
        std::string problem = temp + ": " + what + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return problem;
    };
    for (size_t done = 0; done < text.size();) {
        // A write may take less than it was given: if 4096 of 10000 bytes went out, the next round
        // starts at byte 4096. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("write failed");
        done += static_cast<size_t>(n);
    }
    // The map keeps the permissions it had; a new one gets the usual ones.
    struct stat before {};
    ::fchmod(fd, ::stat(file.c_str(), &before) == 0 ? (before.st_mode & 07777) : 0644);
    // The data has to be on disk before the rename; otherwise a crash could leave the new name on
    // an incomplete file.
    if (::fsync(fd) != 0) return fail("fsync failed");
    // Does not go through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return temp + ": close failed: " + std::strerror(errno);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string problem = file.string() + ": cannot replace it: " + std::strerror(errno);
        ::unlink(temp.c_str());
        return problem;
    }
    return std::nullopt;
}

namespace {

bool IsStroke(const nlohmann::ordered_json& component) {
    return component.is_object() && component.value("type", "") == "RecordedStroke";
}

// Whether this child holds a stroke of the group being replaced.
bool HoldsGroup(const nlohmann::ordered_json& child, const std::string& check, const std::string& outcome) {
    // One matching stroke is enough for the whole child to be removed, along with its other
    // components. Missing fields read as empty text, so a stroke without a check counts as an
    // ordinary one.
    if (!child.is_object() || !child.contains("components") || !child["components"].is_array()) return false;
    for (const auto& component : child["components"]) {
        if (!IsStroke(component)) continue;
        const auto& fields =
            component.contains("fields") ? component["fields"] : nlohmann::ordered_json::object();
        const std::string c = fields.is_object() ? fields.value("check", "") : "";
        const std::string o = fields.is_object() ? fields.value("outcome", "") : "";
        // A probe is one group whatever it answered; ordinary strokes are one
        // group per outcome.
        if (c == check && (!check.empty() || o == outcome)) return true;
    }
    return false;
}

// Whole pixels stay whole; the rest keeps two decimals, as the authored maps do.
double Pixel(float value) { return std::round(static_cast<double>(value) * 100.0) / 100.0; }

}  // namespace

// Removes the old strokes of the group and appends the new ones after the remaining children. An
// empty list only removes. When it returns a message, the document is unchanged.
std::optional<std::string> ReplaceStrokes(nlohmann::ordered_json& document, const std::string& check,
                                          const std::string& outcome,
                                          const std::vector<StrokeRecord>& strokes, const std::string& name) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array() ||
        document["objects"].empty() || !document["objects"][0].is_object())
        return "at /objects/0: no root object to keep the strokes under";
    auto& root = document["objects"][0];
    if (!root.contains("children")) root["children"] = nlohmann::ordered_json::array();
    auto& children = root["children"];
    if (!children.is_array()) return "at /objects/0/children: not an array";
    // erase returns the element that follows the removed one, so the iterator moves on in only one
    // of the two cases.
    for (auto it = children.begin(); it != children.end();)
        it = HoldsGroup(*it, check, outcome) ? children.erase(it) : std::next(it);
    for (size_t i = 0; i < strokes.size(); ++i) {
        const StrokeRecord& stroke = strokes[i];
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        fields["outcome"] = outcome;
        // A lone stroke needs no order and no number in its name; two strokes named "Win" become
        // "Win 1" and "Win 2".
        if (strokes.size() > 1) fields["order"] = stroke.order;
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        // Rounding after widening to double keeps the file short: 12.3f would otherwise be written
        // as 12.300000190734863.
        for (const engine::Vec2& p : stroke.points) points.push_back({Pixel(p.x), Pixel(p.y)});
        fields["points"] = std::move(points);
        fields["seconds"] = Pixel(stroke.seconds);
        if (!check.empty()) fields["check"] = check;
        nlohmann::ordered_json child = nlohmann::ordered_json::object();
        child["name"] = strokes.size() > 1 ? name + " " + std::to_string(i + 1) : name;
        child["active"] = false;
        // The library turns a braced list of pairs that start with a string into an object, so
        // array() is spelled out to keep components a list.
        child["components"] = nlohmann::ordered_json::array(
            {nlohmann::ordered_json{{"type", "RecordedStroke"}, {"fields", std::move(fields)}}});
        children.push_back(std::move(child));
    }
    return std::nullopt;
}

}  // namespace rubout::app
