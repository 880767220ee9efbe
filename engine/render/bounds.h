#pragma once
// An axis-aligned box in world units, as the renderer culls and the game
// tests overlaps with.
#include <algorithm>
#include <span>

#include "engine/core/math.h"

namespace engine {

struct Bounds2 {
    Vec2 min, max;

    Vec2 Center() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return max - min; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Overlaps(const Bounds2& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    bool operator==(const Bounds2&) const = default;

    // The smallest box around the points; a zero box at the origin for none.
    static Bounds2 Around(std::span<const Vec2> points);
};

}  // namespace engine
