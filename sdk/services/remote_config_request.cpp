/*
 * Turns configuration text into typed values. The free functions do the strict parsing and throw
 * on bad text; the RemoteConfigRequest views call the parsers after one check, which gives a
 * missing value a zero result. An empty text that is present does reach the parsers: it is false
 * as a boolean but a format error as a number.
 */
#include "sdk/services/remote_config_request.h"

#include <regex>

#include "sdk/services/config_errors.h"
#include "sdk/services/invariant_number.h"

namespace Vexlor::Scripts {
namespace {

bool Matches(std::string_view pattern, std::string_view text) {
    // Built per call: booleans are read a handful of times a level, and a
    // regex kept in a static would be process-wide state.
    std::regex re(pattern.begin(), pattern.end(), std::regex::ECMAScript | std::regex::icase);
    // The whole text must match, so "true " with a trailing space is not a boolean, although
    // numbers may have white space around them.
    return std::regex_match(text.begin(), text.end(), re);
}

}  // namespace

bool ParseConfigBoolean(std::string_view text) {
    if (Matches(RemoteConfigRequest::booleanTruePattern, text)) return true;
    if (Matches(RemoteConfigRequest::booleanFalsePattern, text)) return false;
    throw FormatException("ConfigValue '" + std::string(text) + "' is not a boolean value");
}

std::vector<std::string> SplitConfigList(std::string_view text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, comma - start));
        // For "5," this sets start to the text's length, where substr is still valid and gives the
        // final empty piece.
        start = comma + 1;
    }
}

std::vector<int> ParseConfigIntList(std::string_view text) {
    std::vector<int> out;
    // An empty text splits into one empty piece, so it throws FormatException rather than giving
    // an empty list.
    for (const std::string& piece : SplitConfigList(text)) out.push_back(ParseInvariantInt32(piece));
    return out;
}

std::string RemoteConfigRequest::StringValue() const { return value.value_or(std::string()); }

int32_t RemoteConfigRequest::IntValue() const { return value ? ParseInvariantInt32(*value) : 0; }

double RemoteConfigRequest::DoubleValue() const { return value ? ParseInvariantDouble(*value) : 0.0; }

bool RemoteConfigRequest::BooleanValue() const { return value ? ParseConfigBoolean(*value) : false; }

}  // namespace Vexlor::Scripts
