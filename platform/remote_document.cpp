/*
 * Turns the text of a fetched document into a flat map of parameter names to text values, or into
 * an error message. The checks run from the outside in: total size, JSON syntax and depth, the
 * "parameters" object, its entry count, then each name and value. The first check that fails ends
 * the parse through Refuse, so one bad entry rejects the whole document and none of its values
 * reach the caller.
 */
#include "platform/remote_document.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/content/json_read.h"

namespace platform {
namespace {

RemoteDocument Refuse(std::string message) {
    RemoteDocument d;
    d.error = std::move(message);
    return d;
}

std::string Shorten(std::string_view key) {
    constexpr size_t kMax = 64;
    return key.size() <= kMax ? std::string(key) : std::string(key.substr(0, kMax)) + "...";
}

}  // namespace

RemoteDocument ParseRemoteDocument(std::string_view text, const RemoteDocumentLimits& limits) {
    // A text of exactly maxBytes passes. The file reader stops one byte past the same limit, so
    // with a limit of 1000 a 5000-byte file arrives as 1001 bytes and is refused here.
    if (text.size() > limits.maxBytes)
        return Refuse(
            fmt::format("the document is {} bytes, more than the {} allowed", text.size(), limits.maxBytes));
    // The same reader as every other document: the depth is measured before
    // anything is built, and a parameter given twice is refused rather than
    // silently taken from one of its copies.
    std::vector<engine::ContentError> errors;
    std::optional<nlohmann::json> parsed =
        engine::ParseJsonWithin(text, "the document", {limits.maxBytes, limits.maxDepth}, errors);
    if (!parsed || !errors.empty()) return Refuse(errors.front().ToString());
    const nlohmann::json& json = *parsed;
    if (!json.is_object()) return Refuse("the document is not a JSON object");
    auto params = json.find("parameters");
    if (params == json.end()) return Refuse("the document has no \"parameters\" member");
    if (!params->is_object()) return Refuse("\"parameters\" is not an object");
    if (params->size() > limits.maxParameters)
        return Refuse(fmt::format("\"parameters\" holds {} entries, more than the {} allowed", params->size(),
                                  limits.maxParameters));

    RemoteDocument doc;
    for (auto it = params->begin(); it != params->end(); ++it) {
        const std::string& key = it.key();
        if (key.empty()) return Refuse("a parameter has an empty name");
        if (key.size() > limits.maxKeyBytes)
            return Refuse(fmt::format("the parameter name \"{}\" is longer than {} bytes", Shorten(key),
                                      limits.maxKeyBytes));
        const nlohmann::json& v = it.value();
        std::string textValue;
        // Numbers are kept as JSON prints them, not as they were written: 1e3 is read as a float
        // and stored as "1000.0". Null, arrays and nested objects are refused.
        if (v.is_string())
            textValue = v.get<std::string>();
        else if (v.is_boolean())
            textValue = v.get<bool>() ? "true" : "false";
        else if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float())
            textValue = v.dump();
        else
            return Refuse(
                fmt::format("/parameters/{}: expected a text, a number or a boolean", Shorten(key)));
        // Measured on the converted text, so true counts as 4 bytes.
        if (textValue.size() > limits.maxValueBytes)
            return Refuse(fmt::format("/parameters/{}: the value is longer than {} bytes", Shorten(key),
                                      limits.maxValueBytes));
        doc.values.emplace(key, std::move(textValue));
    }
    doc.ok = true;
    return doc;
}

}  // namespace platform
