/*
 * Converts configuration text to a 32-bit integer or a double by fixed rules that do not depend on
 * the locale. Both parsers trim ASCII white space at the ends and then require every remaining
 * character to belong to the number. Malformed text throws FormatException and a value too large
 * throws OverflowException, each quoting at most 64 characters of the text. The double parser
 * checks the form itself before calling from_chars, which would also accept words such as "inf"
 * and "nan".
 */
#include "sdk/services/invariant_number.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "sdk/services/config_errors.h"

namespace Vexlor::Scripts {
namespace {

// The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Values may come from a server: quote a bounded piece of them.
std::string Shown(std::string_view text) {
    constexpr size_t kMax = 64;
    return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

}  // namespace

int32_t ParseInvariantInt32(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) throw FormatException(fmt::format("ConfigValue '{}' is not an integer", Shown(text)));
    // Accumulated as a negative number so that -2147483648 fits.
    int64_t value = 0;
    // After an overflow the loop only checks digits. `value` stops growing, so it cannot overflow
    // 64 bits, and "99999999999x" is still reported as not an integer rather than out of range.
    bool overflow = false;
    for (char c : s) {
        if (!IsDigit(c))
            throw FormatException(fmt::format("ConfigValue '{}' is not an integer", Shown(text)));
        if (!overflow) {
            value = value * 10 - (c - '0');
            if (value < -2147483648LL) overflow = true;
        }
    }
    // "2147483648" accumulates to -2147483648, which passes the check in the loop but has no
    // positive 32-bit counterpart; with a minus sign the same digits are accepted.
    if (!negative && !overflow && value < -2147483647LL) overflow = true;
    if (overflow)
        throw OverflowException(
            fmt::format("ConfigValue '{}' is outside the 32-bit integer range", Shown(text)));
    return static_cast<int32_t>(negative ? value : -value);
}

double ParseInvariantDouble(std::string_view text) {
    std::string_view s = Trim(text);
    auto bad = [&] { return FormatException(fmt::format("ConfigValue '{}' is not a number", Shown(text))); };
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t mantissaStart = i;
    // These counts matter only if from_chars reports a value out of range; they then locate the
    // first significant digit.
    size_t intDigits = 0, leadingZeros = 0, fractionZerosBeforeDigit = 0;
    bool seenNonZero = false, fractionSeenNonZero = false;
    while (i < s.size() && IsDigit(s[i])) {
        if (s[i] != '0')
            seenNonZero = true;
        else if (!seenNonZero)
            ++leadingZeros;
        ++intDigits;
        ++i;
    }
    size_t fractionDigits = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            if (!fractionSeenNonZero && s[i] == '0')
                ++fractionZerosBeforeDigit;
            else
                fractionSeenNonZero = true;
            ++fractionDigits;
            ++i;
        }
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." and an empty text do
    // not.
    if (intDigits + fractionDigits == 0) throw bad();
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        if (i >= s.size() || !IsDigit(s[i])) throw bad();
        // The exponent stops growing at six digits, at most 999999, so a long one cannot overflow
        // while its remaining digits are still consumed.
        for (; i < s.size() && IsDigit(s[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        if (negativeExponent) exponent = -exponent;
    }
    // Anything left over is refused, such as the ",5" of "1,5".
    if (i != s.size()) throw bad();

    // from_chars takes no "+"; the sign is put back afterwards.
    std::string_view number = s.substr(mantissaStart);
    const bool negative = s.front() == '-';
    double value = 0;
    auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    // from_chars gives the same error for too large and too small. "1e400" has magnitude 0, and 0
    // + 400 is positive, so it throws; "0.001e-400" has -3, and -403 makes it a zero that keeps
    // its sign.
    if (ec == std::errc::result_out_of_range) {
        // Out of range either way: decide by where the first significant digit sits.
        long long magnitude = seenNonZero ? static_cast<long long>(intDigits - leadingZeros) - 1
                                          : -static_cast<long long>(fractionZerosBeforeDigit) - 1;
        if (magnitude + exponent > 0)
            throw OverflowException(fmt::format("ConfigValue '{}' is outside the double range", Shown(text)));
        return negative ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != number.data() + number.size()) throw bad();
    return negative ? -value : value;
}

}  // namespace Vexlor::Scripts
