#pragma once
// One remote-configuration default as the scene author writes it: the key
// and its default written as text, whatever its type, with the typed views
// the reads use before the first successful fetch.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vexlor::Scripts {

struct RemoteConfigRequest {
    // Case-insensitive; the true pattern is tried first.
    static constexpr std::string_view booleanTruePattern = "^(1|true|t|yes|y|on)$";
    // Also takes the empty text.
    static constexpr std::string_view booleanFalsePattern = "^(0|false|f|no|n|off|)$";

    std::string key;
    // nullopt when the author left the default out (null in the file).
    std::optional<std::string> value;

    // The text as written; a missing text reads as "".
    std::string StringValue() const;
    // A signed 32-bit decimal integer with optional sign and white space
    // around it; a missing text reads as 0. FormatException otherwise, or
    // OverflowException outside the 32-bit range.
    int32_t IntValue() const;
    // A decimal number with "."; a missing text reads as 0.
    double DoubleValue() const;
    // The patterns above; a missing text reads as false (it is no more a
    // boolean than the empty text is). FormatException otherwise, with the
    // message "ConfigValue '<value>' is not a boolean value".
    bool BooleanValue() const;
};

// The boolean reading on its own.
bool ParseConfigBoolean(std::string_view text);
// Splits at every ",", keeping empty pieces ("a,,b" gives three).
std::vector<std::string> SplitConfigList(std::string_view text);
// Splits as above and parses every piece as IntValue does; an empty piece is
// a format error.
std::vector<int> ParseConfigIntList(std::string_view text);

}  // namespace Vexlor::Scripts
