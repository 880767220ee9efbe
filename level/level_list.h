#pragma once
// The list of map templates: each entry pairs the name "Level 0012" with the
// template it clones. Read from a JSON file in the content folder:
//   { "maxLevelNormal": 16,
//     "Level": [ { "name": "Level 0001", "Level": "levels/Level 0001" }, ... ] }
// where "Level" names a template of the library ("" or a missing template
// leaves the entry without one).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"

namespace engine {
class Template;
class TemplateLibrary;
}  // namespace engine

struct LevelNormal {
    std::string name;
    const engine::Template* Level = nullptr;
    std::string templateName;  // what the file named, kept for error lines
};

struct LevelList {
    int maxLevelNormal = 0;
    std::vector<LevelNormal> Level;

    // Reads `relativePath` under the library's content root. Problems are
    // appended to `errors` naming the file and the JSON pointer; entries that
    // name a template the library lacks are kept without one and reported.
    static LevelList Load(const engine::TemplateLibrary& templates, const std::filesystem::path& relativePath,
                          std::vector<engine::ContentError>& errors);
};

// "Level " and the map number with at least four digits (7 -> "Level 0007").
std::string LevelTemplateName(int mapNumber);
