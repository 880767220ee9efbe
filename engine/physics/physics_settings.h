#pragma once
// Gravity, layer names and which layers collide, as a level's physics config
// file declares them. Layer 0 is "Default" unless the file names it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/math.h"

namespace engine {

constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct PhysicsSettings {
    PhysicsSettings();

    Vec2 gravity{0, -9.81f};
    std::array<std::string, kLayerCount> layerNames;
    // Bit b of row a: objects on layers a and b collide. Kept symmetric by
    // SetLayerCollision; everything collides with everything by default.
    std::array<uint32_t, kLayerCount> collisionMatrix;

    // Layers outside 0-31 never collide with anything.
    bool GetLayerCollision(int a, int b) const;
    // Ignored (and logged) for layers outside 0-31.
    void SetLayerCollision(int a, int b, bool collide);
    // -1 when no layer has that name.
    int LayerIndex(std::string_view name) const;
};

// Reads a config such as
//   {"gravity": [0, -9.81], "layers": {"0": "Default", "13": "Destructible"},
//    "ignore": [["Default", "UI"], [5, 13]]}
// where "ignore" lists layer pairs (names or numbers) that pass through each
// other. Every problem is added to errors; what was valid is still applied.
PhysicsSettings LoadPhysicsSettings(const std::filesystem::path& file, std::vector<ContentError>& errors);
// The same from text already read (fileName only names it in errors).
PhysicsSettings ParsePhysicsSettings(std::string_view text, const std::string& fileName,
                                     std::vector<ContentError>& errors);

}  // namespace engine
