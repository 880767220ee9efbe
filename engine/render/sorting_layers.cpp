/*
 * Holds the ordered list of layer names and finds a layer's index by name. The list is either
 * built in or read from JSON, where Load passes the parsed file to FromJson. FromJson appends what
 * it finds wrong to the caller's error list and returns layers only when it added nothing.
 */
#include "engine/render/sorting_layers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/json_file.h"
#include "engine/core/field_codec.h"

namespace engine {

SortingLayers::SortingLayers()
    : SortingLayers({"Background", "Default", "Map", "Foreground", "Effects", "UI"}) {}

SortingLayers::SortingLayers(std::vector<std::string> list) : names(std::move(list)) {
    // Find searches the names, so they must be in place first. The built-in list gives 1; a list
    // without the default name falls back to 0.
    defaultIndex = std::max(0, Find(kDefaultName));
}

// Exact, case-sensitive match; -1 when the name is not listed.
int SortingLayers::Find(std::string_view name) const {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::optional<SortingLayers> SortingLayers::FromJson(const nlohmann::json& json, const std::string& file,
                                                     std::vector<ContentError>& errors) {
    // The caller's list may already hold errors from elsewhere, so success is judged by growth
    // from this size, not by emptiness.
    size_t before = errors.size();
    auto fail = [&](std::string path, std::string message) {
        errors.push_back(ContentError{file, std::move(path), std::move(message)});
    };
    if (!json.is_object()) {
        fail("", "expected an object with \"sortingLayers\", got " + DescribeJson(json));
        return std::nullopt;
    }
    // An unknown member does not stop the checks, so one load reports as much as possible. The
    // JSON pointer escapes the key: "a/b" becomes "/a~1b".
    for (auto& [key, value] : json.items())
        if (key != "sortingLayers")
            fail((nlohmann::json::json_pointer() / key).to_string(),
                 "unknown member; render.json has only \"sortingLayers\"");
    auto it = json.find("sortingLayers");
    if (it == json.end()) {
        fail("", "\"sortingLayers\" is missing");
        return std::nullopt;
    }
    if (!it->is_array() || it->empty()) {
        fail("/sortingLayers", "expected a non-empty array of layer names, got " + DescribeJson(*it));
        return std::nullopt;
    }
    std::vector<std::string> list;
    // Refused entries are skipped but still counted, so each path gives the entry's real position
    // in the array.
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& entry = (*it)[i];
        std::string path = "/sortingLayers/" + std::to_string(i);
        if (!entry.is_string() || entry.get<std::string>().empty()) {
            fail(path, "expected a layer name, got " + DescribeJson(entry));
            continue;
        }
        std::string name = entry.get<std::string>();
        if (std::find(list.begin(), list.end(), name) != list.end()) {
            fail(path, "\"" + name + "\" is listed twice");
            continue;
        }
        list.push_back(std::move(name));
    }
    // Checked only when nothing else failed, as a refused entry may be the very one meant to be
    // the default.
    if (errors.size() == before && std::find(list.begin(), list.end(), kDefaultName) == list.end())
        fail("/sortingLayers", "the list must name \"Default\" (where unknown layer names go)");
    if (errors.size() != before) return std::nullopt;
    return SortingLayers(std::move(list));
}

std::optional<SortingLayers> SortingLayers::Load(const std::filesystem::path& contentRoot,
                                                 std::vector<ContentError>& errors) {
    auto json = ReadJsonFile(contentRoot, kFile, errors);
    if (!json) return std::nullopt;
    return FromJson(*json, kFile, errors);
}

}  // namespace engine
