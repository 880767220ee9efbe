/*
 * Turns JSON text into a document, or appends one ContentError to the caller's list and returns
 * nullopt; ReadJsonFile loads the text and passes it to ParseJson, so read and syntax errors land
 * in the same list.
 */
#include "engine/content/json_file.h"

#include "engine/content/text_file.h"

namespace engine {

std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& file, std::vector<ContentError>& errors) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The exception gives only a byte position, so the text goes along with it.
        errors.push_back(JsonSyntaxError(file, text, e.byte, e.what()));
        return std::nullopt;
    }
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& contentRoot,
                                           const std::filesystem::path& relativePath, std::vector<ContentError>& errors) {
    std::string file = relativePath.generic_string();
    std::string error;
    std::optional<std::string> text = ReadTextFile(contentRoot / relativePath, &error);
    if (!text) {
        // The root goes into the message because the file field holds just the relative path.
        errors.push_back({file, {}, error + " (content root " + contentRoot.string() + ")"});
        return std::nullopt;
    }
    return ParseJson(*text, file, errors);
}

}  // namespace engine
