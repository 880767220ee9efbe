#pragma once
// A sprite asset: an SVG or PNG under the content root and what the game
// needs to know about it without drawing it (its size and pivot).
//
// Sizes are in pixels of the 1080 x 1920 reference screen; at 100 pixels a
// world unit, a 200 x 100 SVG is 2 x 1 units. A sidecar next to the file,
// "<file>.sprite.json", may move the pivot or change the density:
//
//   {"pivot": [0.5, 0], "pixelsPerUnit": 100}
//
// The pivot is a fraction of the size measured from the bottom-left corner
// (the default [0.5, 0.5] is the centre).
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace engine {

class Transform;

enum class SpriteFormat : uint8_t { Svg, Png };

struct Sprite {
    static constexpr float kDefaultPixelsPerUnit = 100;

    uint32_t id = 0;             // unique within its cache
    std::string path;            // as content names it
    std::filesystem::path file;  // where it was read from
    SpriteFormat format = SpriteFormat::Svg;
    bool valid = false;  // false: the file is missing or broken (already logged); draws nothing
    Vec2 pixelSize;      // natural size, reference pixels
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    std::string svgText;  // kept to rasterise again at other sizes

    Vec2 WorldSize() const { return pixelSize / pixelsPerUnit; }
    // The drawn quad in the sprite's local space, before any transform.
    Vec2 LocalMin() const { return {-pivot.x * WorldSize().x, -pivot.y * WorldSize().y}; }
    Vec2 LocalMax() const { return {(1 - pivot.x) * WorldSize().x, (1 - pivot.y) * WorldSize().y}; }
    // The quad's corners through a transform: top-left, top-right,
    // bottom-right, bottom-left (texture rows run from the top).
    void Corners(const Affine2& localToWorld, Vec2 out[4]) const;
};

// The world box of a sprite drawn at a transform; with no sprite, the
// transform's position alone (nothing drawn, but still somewhere).
Bounds2 SpriteBounds(const Sprite* sprite, const Transform& transform);

}  // namespace engine
