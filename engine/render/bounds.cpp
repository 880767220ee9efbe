/*
 * Grows a box from the first point rather than from zero, so the origin is not drawn in.
 */
#include "engine/render/bounds.h"

namespace engine {

Bounds2 Bounds2::Around(std::span<const Vec2> points) {
    if (points.empty()) return {};
    Bounds2 b{points[0], points[0]};
    for (Vec2 p : points.subspan(1)) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

}  // namespace engine
