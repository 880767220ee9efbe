#pragma once
// Numbers written as text the same way on every device, whatever its
// language: ASCII digits, "-" or "+" in front, "." as the decimal mark, and
// white space (space, tab, line breaks) allowed around the number.
#include <cstdint>
#include <string_view>

namespace Vexlor::Scripts {

// Throws FormatException for anything but an integer, OverflowException for
// one outside the 32-bit range.
int32_t ParseInvariantInt32(std::string_view text);
// Throws FormatException for anything but a decimal number (optional
// fraction and exponent), OverflowException when it is beyond the double
// range. A number too small for a double reads as 0.
double ParseInvariantDouble(std::string_view text);

}  // namespace Vexlor::Scripts
