#pragma once
// One problem found in a content file. Loaders collect these instead of
// stopping at the first, so a content author sees every mistake in one run.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

struct ContentError {
    std::string file;      // path of the file as given, or relative to the content root
    std::string jsonPath;  // JSON pointer to the bad value, e.g. "/objects/0/components/1/fields/size"
    std::string message;   // what is wrong, e.g. "expected a number, got the string \"big\""

    // "<file>: at <jsonPath>: <message>", without the "at" part when there is no path.
    std::string ToString() const {
        std::string out = file;
        out += ": ";
        if (!jsonPath.empty()) {
            out += "at ";
            out += jsonPath;
            out += ": ";
        }
        out += message;
        return out;
    }
};

// A JSON syntax error as a content error. The parser gives a byte offset
// (1-based, of the last character it read); authors want a line and column.
inline ContentError JsonSyntaxError(std::string file, std::string_view text, size_t byteOffset,
                                    std::string_view parserMessage) {
    size_t last = std::min(byteOffset > 0 ? byteOffset - 1 : 0, text.size());
    size_t line = 1 + static_cast<size_t>(
                          std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(last), '\n'));
    size_t lineStart = text.rfind('\n', last == 0 ? 0 : last - 1);
    size_t column = (lineStart == std::string_view::npos || last == 0) ? last + 1 : last - lineStart;
    // nlohmann prefixes its own id and position; the part after them says what went wrong.
    std::string_view detail = parserMessage;
    if (size_t at = detail.find("parse error"); at != std::string_view::npos)
        if (size_t colon = detail.find(": ", at); colon != std::string_view::npos)
            detail.remove_prefix(colon + 2);
    std::string message =
        "invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column);
    if (!detail.empty()) message += ": " + std::string(detail);
    return ContentError{std::move(file), {}, std::move(message)};
}

}  // namespace engine
