/*
 * Turns the JSON level list into entries that can be looked up by name, gathering problems instead
 * of throwing. Load works from the outside in: an unreadable file, a root that is no object or a
 * bad "Level" array ends the read with what was gathered so far, while a bad entry costs only
 * itself or its template. LevelTemplateName builds the name the map controller compares with the
 * entries' names, so the file has to use the same spelling and padding.
 */
#include "level/level_list.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/content/json_file.h"
#include "engine/core/field_codec.h"
#include "engine/core/template_library.h"

namespace {

// Stamps the file's name on each problem. It holds the caller's vector by reference, so it must
// not outlive the Load call that made it.
struct ListReader {
    std::string file;
    std::vector<engine::ContentError>& errors;

    void Fail(std::string pointer, std::string message) {
        errors.push_back(engine::ContentError{file, std::move(pointer), std::move(message)});
    }
};

}  // namespace

LevelList LevelList::Load(const engine::TemplateLibrary& templates, const std::filesystem::path& relativePath,
                          std::vector<engine::ContentError>& errors) {
    LevelList list;
    ListReader reader{relativePath.generic_string(), errors};
    std::optional<nlohmann::json> json = engine::ReadJsonFile(templates.ContentRoot(), relativePath, errors);
    if (!json) return list;
    if (!json->is_object()) {
        reader.Fail("", "expected an object with \"maxLevelNormal\" and \"Level\", got " +
                            engine::DescribeJson(*json));
        return list;
    }
    // An unknown member is reported, but the reading goes on.
    for (const auto& [key, value] : json->items())
        if (key != "maxLevelNormal" && key != "Level") reader.Fail("/" + key, "unknown member");

    if (auto max = json->find("maxLevelNormal"); max != json->end()) {
        if (max->is_number_integer())
            list.maxLevelNormal = max->get<int>();
        else
            reader.Fail("/maxLevelNormal", "expected an integer, got " + engine::DescribeJson(*max));
    }

    auto levels = json->find("Level");
    if (levels == json->end()) {
        reader.Fail("", "missing \"Level\", the list of map templates");
        return list;
    }
    if (!levels->is_array()) {
        reader.Fail("/Level", "expected an array, got " + engine::DescribeJson(*levels));
        return list;
    }
    for (size_t i = 0; i < levels->size(); ++i) {
        const nlohmann::json& item = (*levels)[i];
        const std::string at = fmt::format("/Level/{}", i);
        if (!item.is_object()) {
            reader.Fail(at,
                        "expected an object with \"name\" and \"Level\", got " + engine::DescribeJson(item));
            continue;
        }
        LevelNormal entry;
        for (const auto& [key, value] : item.items())
            if (key != "name" && key != "Level") reader.Fail(at + "/" + key, "unknown member");
        auto name = item.find("name");
        if (name == item.end() || !name->is_string()) {
            reader.Fail(at + "/name", name == item.end()
                                          ? std::string("missing")
                                          : "expected a string, got " + engine::DescribeJson(*name));
            // An entry without a usable name is dropped, so positions in the list can fall behind
            // the file's: if entry 0 has no name, "/Level/1" becomes list.Level[0]. Error pointers
            // keep the file's index.
            continue;
        }
        entry.name = name->get<std::string>();
        // A null "Level" counts as absent: the entry has no template and no error is logged.
        if (auto level = item.find("Level"); level != item.end() && !level->is_null()) {
            if (!level->is_string()) {
                reader.Fail(at + "/Level", "expected a template name, got " + engine::DescribeJson(*level));
            } else {
                entry.templateName = level->get<std::string>();
                if (!entry.templateName.empty()) {
                    entry.Level = templates.Find(entry.templateName);
                    if (!entry.Level)
                        reader.Fail(at + "/Level", "no template \"" + entry.templateName + "\"");
                }
            }
        }
        list.Level.push_back(std::move(entry));
    }
    return list;
}

std::string LevelTemplateName(int mapNumber) { return fmt::format("Level {:04d}", mapNumber); }
