#pragma once
// Templates: object trees described in JSON, parsed once and cloned from
// memory as often as needed. Scenes and level templates share the format.
//
//   {
//     "objects": [
//       { "id": "root", "name": "Level 0001", "tag": "Untagged", "layer": 0,
//         "active": true, "position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1],
//         "components": [
//           { "type": "Map", "id": "map", "enabled": true,
//             "fields": { "no": 1, "ObjWin": ["sensorA"], "LoseEmoji": "emoji" } }
//         ],
//         "children": [ { "id": "sensorA", "name": "Sensor", "components": [] } ]
//       }
//     ]
//   }
//
// Objects: only "name" is required (no '/' in it: paths use it). Defaults are
// tag "Untagged", layer 0 (0-31), active true, position [0, 0, 0], rotation 0
// (degrees about z) and scale [1, 1, 1]; transforms are local to the parent.
// A two-number position has z 0, a two-number scale has z 1.
// Components: "type" is a registered component name and is required;
// "enabled" defaults to true; "fields" maps registered field names to values
// (fields left out keep the component's own defaults).
// Ids: optional, one namespace for objects and components, unique in the
// template. A reference field holds an id, or null / "" for none. An object
// reference names an object; a component reference names a component, or an
// object whose first component of the field's type is meant. Each clone's
// references point into that clone.
// Anything unknown (a member, a component type, a field) is an error; errors
// name the file, the JSON pointer of the bad value and what is wrong.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"

namespace engine {

class ComponentRegistry;
class GameObject;
class World;

// Parsed once; immutable; cheap to clone from. Holds pointers into the
// registry it was parsed with, which must outlive it.
class Template {
  public:
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // The file without ".json", e.g. "levels/Level 0001".
    const std::string& Name() const;
    size_t RootCount() const;
    const std::string& RootName(size_t i) const;
    size_t ObjectCount() const;
    size_t ComponentCount() const;

  private:
    friend struct TemplateAccess;
    struct Data;
    explicit Template(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data;
};

// Parses JSON text; `file` names it in errors and gives the template its
// name. Asset fields are checked against files under contentRoot. On failure
// returns nullptr and appends every error found.
std::unique_ptr<Template> ParseTemplate(const ComponentRegistry& registry, std::string_view jsonText,
                                        std::string file, const std::filesystem::path& contentRoot,
                                        std::vector<ContentError>& errors);
// The same for JSON already parsed (a template embedded in another file).
// (Its own name: a std::string argument converts to json and string_view alike.)
std::unique_ptr<Template> ParseTemplateJson(const ComponentRegistry& registry, const nlohmann::json& json,
                                            std::string file, const std::filesystem::path& contentRoot,
                                            std::vector<ContentError>& errors);

// Clones under parent (nullptr: roots of the active scene) inside an
// activation batch, so every field and reference is set before any Awake.
// Returns the first root (nullptr for a template without objects).
GameObject* Instantiate(World& world, const Template& t, GameObject* parent = nullptr);
std::vector<GameObject*> InstantiateAll(World& world, const Template& t, GameObject* parent = nullptr);

// Copies a live tree (a pooled mask, a cut piece): objects, transforms,
// active state, and every registered component with its registered fields.
// References into the copied tree are redirected to the copy; references
// outside it stay. Unregistered components are left out with a warning.
GameObject* CloneObject(World& world, const ComponentRegistry& registry, const GameObject& source,
                        GameObject* parent, bool worldPositionStays = true);

}  // namespace engine
