/*
 * Turns the parsed chapter JSON into a list of LevelChapter values and collects every problem it
 * finds instead of stopping at the first. LoadLevelChapters parses the file, then hands the result
 * to a ChapterReader, which walks down from the top object to each chapter and each member. The
 * readers for single values write their output only on success, so a rejected value leaves the
 * field's default in place. Problems go through Fail into the caller's error list, with a path
 * that grows on the way down, such as "/chapters/2/maps/0".
 */
#include "progress/level_chapter.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/content/json_file.h"
#include "engine/core/field_codec.h"

namespace {

// Serves one load and is used as a temporary: it refers to the caller's root and error list, so it
// must not outlive them.
class ChapterReader {
  public:
    ChapterReader(const std::filesystem::path& root, std::string file,
                  std::vector<engine::ContentError>& errors)
        : root(root), file(std::move(file)), errors(errors) {}

    std::vector<LevelChapter> Read(const nlohmann::json& json) {
        std::vector<LevelChapter> chapters;
        if (!json.is_object()) {
            Fail("", "expected an object with the member \"chapters\", got " + engine::DescribeJson(json));
            return chapters;
        }
        // An unknown member is reported, but reading goes on, so one stray key does not cost the
        // chapters.
        for (const auto& [key, value] : json.items())
            if (key != "chapters") Fail("/" + key, "unknown member; a chapter file holds only \"chapters\"");
        auto list = json.find("chapters");
        if (list == json.end()) {
            Fail("", "the member \"chapters\" is missing");
            return chapters;
        }
        if (!list->is_array()) {
            Fail("/chapters", "expected an array of chapters, got " + engine::DescribeJson(*list));
            return chapters;
        }
        // Every array entry yields one element, even a broken one, because the index is the
        // chapter's number. With a string as the second of three entries, chapter 1 comes out with
        // defaults and the third is still chapter 2.
        for (size_t i = 0; i < list->size(); ++i)
            chapters.push_back(Chapter((*list)[i], "/chapters/" + std::to_string(i)));
        return chapters;
    }

  private:
    LevelChapter Chapter(const nlohmann::json& json, const std::string& at) {
        LevelChapter chapter;
        if (!json.is_object()) {
            Fail(at, "expected a chapter object, got " + engine::DescribeJson(json));
            return chapter;
        }
        for (const auto& [key, value] : json.items()) {
            const std::string here = at + "/" + key;
            if (key == "name") {
                String(value, here, chapter.name);
            } else if (key == "ChapImage") {
                Picture(value, here, chapter.ChapImage);
            } else if (key == "iconChap") {
                Picture(value, here, chapter.iconChap);
            } else if (key == "TotalLevel") {
                // The sign is tested only after Int has succeeded: -3 is reported and becomes 0,
                // while "five" is reported once, by Int.
                if (Int(value, here, chapter.TotalLevel) && chapter.TotalLevel < 0) {
                    Fail(here, "a chapter cannot have fewer than 0 levels");
                    chapter.TotalLevel = 0;
                }
            } else if (key == "isSpecial") {
                if (value.is_boolean())
                    chapter.isSpecial = value.get<bool>();
                else
                    Fail(here, "expected true or false, got " + engine::DescribeJson(value));
            } else if (key == "levelChapterReq") {
                if (!value.is_array()) {
                    Fail(here, "expected an array of level numbers, got " + engine::DescribeJson(value));
                    continue;
                }
                for (size_t i = 0; i < value.size(); ++i) {
                    int level = 0;
                    if (Int(value[i], here + "/" + std::to_string(i), level))
                        chapter.levelChapterReq.push_back(level);
                }
            } else if (key == "maps") {
                if (!value.is_array()) {
                    Fail(here, "expected an array of map numbers, got " + engine::DescribeJson(value));
                    continue;
                }
                for (size_t i = 0; i < value.size(); ++i) {
                    const std::string entry = here + "/" + std::to_string(i);
                    int map = 0;
                    if (!Int(value[i], entry, map)) continue;
                    // A rejected entry is left out, which also shortens the list. With a
                    // TotalLevel of 5, [4, 0, 9, 2, 7] keeps four maps, so both "/maps/1" and the
                    // length check below are reported.
                    if (map < 1) {
                        Fail(entry, "map numbers start at 1");
                        continue;
                    }
                    chapter.maps.push_back(map);
                }
            } else {
                Fail(here, "unknown member of a chapter");
            }
        }
        // Tests presence only; a name of the wrong type was already reported in the loop. These
        // checks wait until all members are read, so the order of the members does not matter.
        if (!json.contains("name")) Fail(at, "the chapter has no \"name\"");
        // A step without its map would fall back to the normal level's map
        // in the middle of a story, so the list must cover every step.
        if (!chapter.maps.empty() && chapter.maps.size() != static_cast<size_t>(chapter.TotalLevel))
            Fail(at + "/maps", "lists " + std::to_string(chapter.maps.size()) + " maps for a chapter of " +
                                   std::to_string(chapter.TotalLevel) + " steps; give one map for each step");
        return chapter;
    }

    bool String(const nlohmann::json& value, const std::string& at, std::string& out) {
        if (!value.is_string()) return Fail(at, "expected a string, got " + engine::DescribeJson(value));
        out = value.get<std::string>();
        return true;
    }

    // Signed and unsigned values are read apart because the library also counts unsigned numbers
    // as integers, and a huge one read as int64_t would change its value. Anything outside the
    // range of int fails, as 3000000000 does with a 32-bit int, and so does a number stored as
    // floating point, such as 5.0.
    bool Int(const nlohmann::json& value, const std::string& at, int& out) {
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            auto v = value.get<int64_t>();
            if (std::in_range<int>(v)) {
                out = static_cast<int>(v);
                return true;
            }
        } else if (value.is_number_unsigned()) {
            auto v = value.get<uint64_t>();
            if (std::in_range<int>(v)) {
                out = static_cast<int>(v);
                return true;
            }
        }
        return Fail(at, "expected a whole number, got " + engine::DescribeJson(value));
    }

    // Null and the empty string both mean no picture and are not errors. The error_code overload
    // makes a failed file lookup count as a missing file instead of throwing.
    void Picture(const nlohmann::json& value, const std::string& at, engine::AssetPath& out) {
        if (value.is_null()) return;
        std::string path;
        if (!String(value, at, path) || path.empty()) return;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(root / path, ec)) {
            Fail(at, "no file \"" + path + "\" under the content root");
            return;
        }
        out.path = std::move(path);
    }

    // Always returns false, so a reader can report and fail in one return statement.
    bool Fail(std::string pointer, std::string message) {
        errors.push_back({file, std::move(pointer), std::move(message)});
        return false;
    }

    const std::filesystem::path& root;
    // Held by value, since the caller passes a temporary string.
    std::string file;
    std::vector<engine::ContentError>& errors;
};

}  // namespace

std::vector<LevelChapter> LoadLevelChapters(const std::filesystem::path& contentRoot,
                                            const std::filesystem::path& file,
                                            std::vector<engine::ContentError>& errors) {
    // Without a parsed document the result is an empty list, the same as for an empty "chapters"
    // array; only the error list can tell the two apart.
    std::optional<nlohmann::json> json = engine::ReadJsonFile(contentRoot, file, errors);
    if (!json) return {};
    return ChapterReader(contentRoot, file.generic_string(), errors).Read(*json);
}
