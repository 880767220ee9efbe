/*
 * Splits, parses and joins comma-separated integers. ReadStoredList passes each piece from
 * SplitCommaList to ParseListEntry, and JoinCommaList writes the form they read back. The pieces
 * are views into the caller's text, so they are valid only as long as that text is.
 */
#include "progress/comma_list.h"

#include <charconv>

#include "engine/log/log.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<std::string_view> SplitCommaList(std::string_view text) {
    std::vector<std::string_view> pieces;
    if (text.empty()) return pieces;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            // What follows the last comma is a piece even when empty: "4," gives "4" and "".
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

std::optional<int> ParseListEntry(std::string_view entry) {
    entry = Trim(entry);
    // from_chars takes a minus but not a plus.
    if (!entry.empty() && entry.front() == '+') {
        entry.remove_prefix(1);
        // Without this check "+-5" would lose its plus and be read as -5.
        if (!entry.empty() && entry.front() == '-') return std::nullopt;
    }
    if (entry.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    // Both tests are needed: "12x" yields 12 but stops before the end, while "3000000000"
    // overflows int and sets ec.
    if (ec != std::errc() || end != entry.data() + entry.size()) return std::nullopt;
    return value;
}

std::string JoinCommaList(const std::vector<int>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

std::vector<int> ReadStoredList(std::string_view text, std::string_view key, bool skipEmpty) {
    std::vector<int> values;
    const std::vector<std::string_view> pieces = SplitCommaList(text);
    for (size_t i = 0; i < pieces.size(); ++i) {
        // A piece holding only a blank is not empty, so it is still logged and read as 0.
        if (skipEmpty && pieces[i].empty()) continue;
        if (std::optional<int> v = ParseListEntry(pieces[i])) {
            values.push_back(*v);
        } else {
            engine::log::Warning("store: entry {} of \"{}\" is \"{}\", not an integer; read as 0", i, key,
                                 pieces[i]);
            values.push_back(0);
        }
    }
    return values;
}
