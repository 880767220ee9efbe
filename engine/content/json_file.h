#pragma once
// JSON content files, read within the content bounds of json_read.h. A
// syntax error is reported with the file, line and column; a missing file
// with the file and why.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"

namespace engine {

// Parses text; `file` names it in the error.
std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& file,
                                        std::vector<ContentError>& errors);

// Reads and parses <contentRoot>/<relativePath>; errors name the relative path.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& contentRoot,
                                           const std::filesystem::path& relativePath,
                                           std::vector<ContentError>& errors);

}  // namespace engine
