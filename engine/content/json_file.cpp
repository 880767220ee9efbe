/*
 * Loads content JSON under one set of bounds, kContentJsonLimits. Reading fetches the bytes with
 * ReadTextFile and hands them to ParseJson; either step may return nullopt after adding to the
 * caller's errors.
 */
#include "engine/content/json_file.h"

#include "engine/content/json_read.h"
#include "engine/content/text_file.h"

namespace engine {

std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& file,
                                        std::vector<ContentError>& errors) {
    return ParseJsonWithin(text, file, kContentJsonLimits, errors);
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& contentRoot,
                                           const std::filesystem::path& relativePath,
                                           std::vector<ContentError>& errors) {
    // The generic form uses '/' on every platform, so errors name a file the same way everywhere.
    std::string file = relativePath.generic_string();
    std::string error;
    std::optional<std::string> text = ReadTextFile(contentRoot / relativePath, &error);
    if (!text) {
        errors.push_back({file, {}, error + " (content root " + contentRoot.string() + ")"});
        return std::nullopt;
    }
    return ParseJson(*text, file, errors);
}

}  // namespace engine
