/*
 * Turns the text of a configuration value into an integer, a double or a boolean, and turns in-app
 * defaults into that same text form. The three readers trim the text first and throw
 * ConfigValueError, quoting the untrimmed original, unless all that is left fits the type. The
 * ConfigValue methods add one rule on top: a Static source gives zero or false without looking at
 * the text. Nothing here keeps state, so the calls may come in any order.
 */
#include "platform/remote_config_value.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace platform {
namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed,
// whatever the locale. The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Remote text is untrusted: quote at most a line of it in an error.
std::string Quote(std::string_view text) {
    constexpr size_t kMax = 64;
    // The limit counts bytes: 64 are quoted whole, while 65 show the first 64 followed by "(65
    // bytes)".
    if (text.size() <= kMax) return fmt::format("\"{}\"", text);
    return fmt::format("\"{}...\" ({} bytes)", text.substr(0, kMax), text.size());
}

// Folds only the ASCII letters, by hand, so the locale has no say in which words match.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string DefaultValueText(const DefaultValue& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        // fmt writes the shortest decimal text that reads back as the same double, so a default
        // loses no precision by being kept as text.
        std::string operator()(double d) const { return fmt::format("{}", d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

int64_t ReadLong(std::string_view text) {
    std::string_view s = Trim(text);
    std::string_view digits = s;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // Refuses empty text, a lone sign and a doubled one such as "+-5". Past this check s holds at
    // least one character, which makes s.front() below valid.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        throw ConfigValueError(fmt::format("the remote value {} is not an integer", Quote(text)));
    // from_chars takes "-" but not "+"; the sign is handled here.
    bool negative = s.front() == '-';
    // Read as unsigned because the lowest int64_t, -9223372036854775808, has a magnitude one
    // larger than int64_t can hold.
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec == std::errc::result_out_of_range)
        throw ConfigValueError(fmt::format("the remote value {} is out of the 64-bit range", Quote(text)));
    // from_chars stops at the first character it can't use and still reports success, so the end
    // pointer has to be compared too. "12abc" stops at "a" and "3.0" at the dot, and both are
    // refused.
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw ConfigValueError(fmt::format("the remote value {} is not an integer", Quote(text)));
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
        if (magnitude > kMaxPositive + 1)
            throw ConfigValueError(
                fmt::format("the remote value {} is out of the 64-bit range", Quote(text)));
        // The lowest value is returned directly, since its magnitude does not fit the cast to
        // int64_t that the other negatives go through.
        return magnitude == kMaxPositive + 1 ? std::numeric_limits<int64_t>::min()
                                             : -static_cast<int64_t>(magnitude);
    }
    if (magnitude > kMaxPositive)
        throw ConfigValueError(fmt::format("the remote value {} is out of the 64-bit range", Quote(text)));
    return static_cast<int64_t>(magnitude);
}

double ReadDouble(std::string_view text) {
    std::string_view s = Trim(text);
    std::string_view body = s;
    // from_chars does not take a leading "+", so it is dropped before the parse.
    if (!body.empty() && body.front() == '+') body.remove_prefix(1);
    // Only plain decimal notation: from_chars would also take "inf", "nan"
    // and hex digits after "0x"-less input, none of which a server sends.
    bool sawDigit = false;
    // This only filters characters, not their order. "1-2" gets through here, but from_chars then
    // stops after the "1" and the end check below refuses it.
    for (char c : body) {
        if (c >= '0' && c <= '9')
            sawDigit = true;
        else if (c != '-' && c != '.' && c != 'e' && c != 'E' && c != '+')
            throw ConfigValueError(fmt::format("the remote value {} is not a number", Quote(text)));
    }
    if (!sawDigit) throw ConfigValueError(fmt::format("the remote value {} is not a number", Quote(text)));
    double value = 0;
    auto [end, ec] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // Text such as "1e999" is well formed but too large, so it gets its own message instead of
    // "not a number".
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(value)))
        throw ConfigValueError(fmt::format("the remote value {} is out of the double range", Quote(text)));
    if (ec != std::errc() || end != body.data() + body.size())
        throw ConfigValueError(fmt::format("the remote value {} is not a number", Quote(text)));
    return value;
}

bool ReadBool(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kTrue{"1", "true", "t", "yes", "y", "on"};
    static constexpr std::array<std::string_view, 7> kFalse{"0", "false", "f", "no", "n", "off", ""};
    std::string_view s = Trim(text);
    for (auto word : kTrue)
        if (EqualsIgnoreCase(s, word)) return true;
    for (auto word : kFalse)
        if (EqualsIgnoreCase(s, word)) return false;
    // Whole words have to match, so "2" and "tru" end here rather than counting as true or false.
    throw ConfigValueError(fmt::format("the remote value {} is not a boolean", Quote(text)));
}

// The test on the source comes first because a default-constructed value holds empty text, which
// ReadLong would answer with an exception. AsDouble depends on the same order.
int64_t ConfigValue::AsLong() const { return source == ValueSource::Static ? 0 : ReadLong(text); }

double ConfigValue::AsDouble() const { return source == ValueSource::Static ? 0.0 : ReadDouble(text); }

bool ConfigValue::AsBool() const { return source == ValueSource::Static ? false : ReadBool(text); }

}  // namespace platform
