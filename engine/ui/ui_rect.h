#pragma once
// An axis-aligned rectangle in a UI element's own space (canvas units, y up).
#include "engine/core/math.h"

namespace engine::ui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // (x, y) is the bottom-left corner

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
