#pragma once
// One value as the remote-configuration service hands it out: the text it
// holds and where that text came from, with the service's own typed readings.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// A value that cannot be read as the type asked for.
class ConfigValueError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

enum class ValueSource {
    Static,   // held nowhere: the readings give "", 0, 0.0 and false
    Default,  // an in-app default
    Remote,   // an activated value from the server
};

// What the app may hand over as an in-app default.
using DefaultValue = std::variant<bool, int64_t, double, std::string>;
// The text the service keeps for a default: "true"/"false", decimal numbers.
std::string DefaultValueText(const DefaultValue& value);

class ConfigValue {
  public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text(std::move(text)), source(source) {}

    ValueSource Source() const { return source; }
    const std::string& AsString() const { return text; }
    // Decimal, optional sign, white space around it allowed.
    int64_t AsLong() const;
    // Decimal with "." and an optional exponent; white space around it allowed.
    double AsDouble() const;
    // 1/true/t/yes/y/on or 0/false/f/no/n/off/"" in any case, white space
    // around it allowed.
    bool AsBool() const;

  private:
    std::string text;
    ValueSource source = ValueSource::Static;
};

// The same readings on plain text, for callers that hold text already.
int64_t ReadLong(std::string_view text);
double ReadDouble(std::string_view text);
bool ReadBool(std::string_view text);

}  // namespace platform
