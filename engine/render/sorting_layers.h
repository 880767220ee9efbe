#pragma once
// Sorting layers: named bands drawn back to front. Within a layer, a higher
// sorting order draws on top; a later layer beats any order.
//
// content/render.json lists them back to front:
//
//   {"sortingLayers": ["Background", "Default", "Map", "Foreground", "Effects", "UI"]}
//
//   Background  scenery behind everything
//   Default     whatever names no layer
//   Map         the map being played: the drawing, the picture under it, the pieces
//   Foreground  props and hands that pass over the map
//   Effects     particles and win effects
//   UI          the interface, always on top
//
// The list must name "Default"; an unknown name at run time falls back to it.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"

namespace engine {

class SortingLayers {
  public:
    static constexpr const char* kFile = "render.json";
    static constexpr const char* kDefaultName = "Default";

    // The game's own list, used when the file cannot be read.
    SortingLayers();

    // Checks a parsed render.json; `file` names it in errors.
    static std::optional<SortingLayers> FromJson(const nlohmann::json& json, const std::string& file,
                                                 std::vector<ContentError>& errors);
    // Reads <contentRoot>/render.json.
    static std::optional<SortingLayers> Load(const std::filesystem::path& contentRoot,
                                             std::vector<ContentError>& errors);

    // Back-to-front position of a layer, or -1 for a name not in the list.
    int Find(std::string_view name) const;
    int DefaultIndex() const { return defaultIndex; }
    const std::vector<std::string>& Names() const { return names; }

  private:
    explicit SortingLayers(std::vector<std::string> names);
    std::vector<std::string> names;
    int defaultIndex = 0;
};

}  // namespace engine
