/*
 * Reads a JSON document from outside the app into a flat map from parameter name to text. The
 * checks on the whole document come first, with size and nesting tested before any tree is built,
 * then the shape, then each name and value. The first one that fails ends the work with a message
 * and no values, so a caller has to look at ok before it uses the map.
 */
#include "platform/remote_document.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

// ok keeps its initial false, which is what marks the result as refused.
RemoteDocument Refuse(std::string message) {
    RemoteDocument d;
    d.error = std::move(message);
    return d;
}

// Nesting depth outside strings, counted before parsing so a document of a
// million brackets is refused without building (or tearing down) a tree.
bool DepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside a string are text and don't count. The escaped flag keeps \" from ending
        // the string, while in "a\\" the second backslash uses up the flag and the quote after it
        // does close.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            // With maxDepth 2, the text {"a":{"b":[ is refused at its third opening bracket, when
            // depth reaches 3.
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']') {
            // A stray closing bracket can take depth below zero. That needs no check here, as the
            // parser rejects such text as invalid JSON.
            --depth;
        }
    }
    return true;
}

std::string Shorten(std::string_view key) {
    constexpr size_t kMax = 64;
    return key.size() <= kMax ? std::string(key) : std::string(key.substr(0, kMax)) + "...";
}

}  // namespace

RemoteDocument ParseRemoteDocument(std::string_view text, const RemoteDocumentLimits& limits) {
    if (text.size() > limits.maxBytes)
        return Refuse(
            fmt::format("the document is {} bytes, more than the {} allowed", text.size(), limits.maxBytes));
    if (!DepthWithin(text, limits.maxDepth))
        return Refuse(fmt::format("the document nests deeper than {} levels", limits.maxDepth));
    // With exceptions off, malformed text comes back as a discarded value, which has to be tested
    // before anything else is asked of it.
    nlohmann::json json =
        nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return Refuse("the document is not valid JSON");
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
        // Strings are taken with get because dump would add quotes and escapes. Numbers keep their
        // JSON form: 3 becomes "3", which ReadLong accepts, while 3.0 stays "3.0", which only
        // ReadDouble does. A null, an array or an object refuses the whole document, not just its
        // own entry.
        if (v.is_string())
            textValue = v.get<std::string>();
        else if (v.is_boolean())
            textValue = v.get<bool>() ? "true" : "false";
        else if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float())
            textValue = v.dump();
        else
            return Refuse(
                fmt::format("/parameters/{}: expected a text, a number or a boolean", Shorten(key)));
        if (textValue.size() > limits.maxValueBytes)
            return Refuse(fmt::format("/parameters/{}: the value is longer than {} bytes", Shorten(key),
                                      limits.maxValueBytes));
        doc.values.emplace(key, std::move(textValue));
    }
    // Set only after each entry has passed. The refusals inside the loop return a new document, so
    // values gathered up to then are dropped.
    doc.ok = true;
    return doc;
}

}  // namespace platform
