/*
 * Turns the box into four corners in body space and hands them on as one convex polygon; a new
 * size triggers a rebuild.
 */
#include "engine/physics/box_collider_2d.h"

#include <cmath>

#include "engine/log/log.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 value) {
    size = value;
    Rebuild();
}

void BoxCollider2D::CreateShapes(const Affine2& toBody) {
    // Absolute values make a size of -2 x 1 the same box as 2 x 1.
    Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    Vec2 corners[4] = {
        toBody.Apply(offset + Vec2{-half.x, -half.y}),
        toBody.Apply(offset + Vec2{half.x, -half.y}),
        toBody.Apply(offset + Vec2{half.x, half.y}),
        toBody.Apply(offset + Vec2{-half.x, half.y}),
    };
    if (!AddConvexPolygon(corners) && !Flattened(toBody))
        log::Warning("{} is too small to take part in physics (size {} x {} at its scale)", DescribeForLog(),
                     size.x, size.y);
}

}  // namespace engine
