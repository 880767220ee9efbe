#include "engine/content/json_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <system_error>
#include <utility>

namespace engine {
namespace {

using nlohmann::json;

std::string LineAndColumn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    const size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the value from the parser's events, as the library's own builder
// does, and notes every member name met twice in one object: the library
// would keep the last and drop the first without a word, which hides a
// content mistake (a row's text written twice, a field given twice). The
// first is kept and the repeat is read into a value of its own that is
// thrown away.
class Builder {
  public:
    Builder(json& root, int maxDepth) : root(root), maxDepth(maxDepth) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(json::number_integer_t value) { return Put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return Put(value); }
    bool string(json::string_t& value) { return Put(std::move(value)); }
    bool binary(json::binary_t& value) { return Put(json::binary(std::move(value))); }

    bool start_object(std::size_t) { return Begin(json::object()); }
    bool start_array(std::size_t) { return Begin(json::array()); }
    bool end_object() { return End(); }
    bool end_array() { return End(); }

    bool key(json::string_t& name) {
        auto& members = open.back().value->get_ref<json::object_t&>();
        auto [it, added] = members.try_emplace(std::move(name));
        open.back().key = &it->first;
        // Inside a repeat that is thrown away nothing more is worth saying.
        slotDiscarded = open.back().discarded;
        if (added || slotDiscarded) {
            slot = &it->second;
            return true;
        }
        repeats.push_back({PointerHere() + "/" + JsonPointerToken(it->first), it->first});
        slot = &discarded.emplace_back();
        slotDiscarded = true;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        errorPosition = position;
        errorText = e.what();
        return false;
    }

    struct Repeat {
        std::string pointer;  // of the member that is kept
        std::string name;
    };
    std::vector<Repeat> repeats;
    // Set when the parser found the text broken.
    std::optional<size_t> errorPosition;
    std::string errorText;
    bool tooDeep = false;

  private:
    struct Container {
        json* value;
        const std::string* key = nullptr;  // the last member name read, for objects (in the object's map)
        bool discarded = false;            // part of a repeat that is thrown away
    };

    // Where the next value goes: the root, the end of the open array, or the
    // member the last key made.
    json* Place(json&& value) {
        if (open.empty()) {
            root = std::move(value);
            return &root;
        }
        json& container = *open.back().value;
        if (container.is_array()) {
            container.get_ref<json::array_t&>().push_back(std::move(value));
            return &container.get_ref<json::array_t&>().back();
        }
        *slot = std::move(value);
        return slot;
    }

    template <class T>
    bool Put(T&& value) {
        Place(json(std::forward<T>(value)));
        return true;
    }

    bool Begin(json&& empty) {
        // The text was measured before parsing; this only keeps the builder
        // honest if it is ever handed text that was not.
        if (static_cast<int>(open.size()) >= maxDepth) {
            tooDeep = true;
            return false;
        }
        const bool inRepeat =
            !open.empty() && (open.back().value->is_array() ? open.back().discarded : slotDiscarded);
        open.push_back({Place(std::move(empty)), nullptr, inRepeat});
        return true;
    }

    bool End() {
        open.pop_back();
        return true;
    }

    std::string PointerHere() const {
        std::string out;
        for (size_t i = 1; i < open.size(); ++i) {
            const json& parent = *open[i - 1].value;
            out += "/";
            out += parent.is_array() ? std::to_string(parent.size() - 1) : JsonPointerToken(*open[i - 1].key);
        }
        return out;
    }

    json& root;
    int maxDepth;
    std::vector<Container> open;
    json* slot = nullptr;
    bool slotDiscarded = false;
    // Repeats being read; a deque keeps each in place while it is filled.
    std::deque<json> discarded;
};

// "[json.exception.out_of_range.406] number overflow ..." without the id,
// and short: the parser quotes the token it stopped in, which may be a
// string as long as the document.
std::string ParserMessage(std::string_view what) {
    if (what.starts_with("[json.exception."))
        if (size_t end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    constexpr size_t kShown = 240;
    if (what.size() <= kShown) return std::string(what);
    return std::string(what.substr(0, kShown)) + "...";
}

}  // namespace

std::string JsonPointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> ReadFileWithin(const std::filesystem::path& path, size_t maxBytes,
                                          std::string& error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        error = std::move(why);
        return std::nullopt;
    };
    std::error_code ec;
    // A folder opens as a stream on Linux and reads as nothing; say what it is.
    if (std::filesystem::is_directory(path, ec)) return fail("is a folder, not a file");
    if (!std::filesystem::exists(path, ec)) return fail("no such file");
    const std::string tooLarge = "is larger than the " + std::to_string(maxBytes) + " bytes allowed";
    std::optional<uintmax_t> size;
    if (std::filesystem::is_regular_file(path, ec)) {
        size = std::filesystem::file_size(path, ec);
        if (ec) size.reset();
        if (size && *size > maxBytes) return fail(tooLarge);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::string("cannot open the file: ") + std::strerror(errno));
    // A file is read in a piece of its own size (a byte more, to see it end;
    // it may have grown meanwhile); something without a size (a pipe, a
    // device) in pieces of 64 KB, so one that never ends stops one piece past
    // the limit.
    const size_t piece = std::max(size ? static_cast<size_t>(*size) + 1 : size_t{64 * 1024}, size_t{4096});
    std::string text;
    while (in) {
        const size_t had = text.size();
        text.resize(had + piece);
        in.read(text.data() + had, static_cast<std::streamsize>(piece));
        text.resize(had + static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) return fail(tooLarge);
    }
    if (in.bad()) return fail("cannot read the file");
    return text;
}

std::optional<size_t> FindTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return i;
        } else if (c == '}' || c == ']') {
            // More closing than opening brackets is the parser's to report.
            if (depth > 0) --depth;
        }
    }
    return std::nullopt;
}

std::optional<json> ParseJsonWithin(std::string_view text, const std::string& file, const JsonLimits& limits,
                                    std::vector<ContentError>& errors) {
    if (text.size() > limits.maxBytes) {
        errors.push_back({file,
                          {},
                          "the text is " + std::to_string(text.size()) + " bytes, more than the " +
                              std::to_string(limits.maxBytes) + " allowed"});
        return std::nullopt;
    }
    if (std::optional<size_t> at = FindTooDeep(text, limits.maxDepth)) {
        errors.push_back({file,
                          {},
                          "nests deeper than " + std::to_string(limits.maxDepth) +
                              " levels of arrays and objects (" + LineAndColumn(text, *at) + ")"});
        return std::nullopt;
    }
    json root;
    Builder builder(root, limits.maxDepth);
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder);
    for (const auto& repeat : builder.repeats)
        errors.push_back(
            {file, repeat.pointer,
             "the member \"" + repeat.name + "\" is written twice in one object; the first is kept"});
    if (parsed) return root;
    if (builder.errorPosition)
        errors.push_back(
            JsonSyntaxError(file, text, *builder.errorPosition, ParserMessage(builder.errorText)));
    else
        errors.push_back(
            {file,
             {},
             "nests deeper than " + std::to_string(limits.maxDepth) + " levels of arrays and objects"});
    return std::nullopt;
}

std::optional<json> ReadJsonFileWithin(const std::filesystem::path& path, const std::string& file,
                                       const JsonLimits& limits, std::vector<ContentError>& errors) {
    std::string error;
    std::optional<std::string> text = ReadFileWithin(path, limits.maxBytes, error);
    if (!text) {
        errors.push_back({file, {}, error});
        return std::nullopt;
    }
    return ParseJsonWithin(*text, file, limits, errors);
}

}  // namespace engine
