/*
 * Makes a round Box2D shape from the collider's radius and offset; a new radius triggers a
 * rebuild.
 */
#include "engine/physics/circle_collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/polygon_decomposition.h"

namespace engine {

void CircleCollider2D::SetRadius(float value) {
    radius = value;
    Rebuild();
}

void CircleCollider2D::CreateShapes(const Affine2& toBody) {
    // The lengths of the matrix columns are the axis scales: with scales 2 and 3, radius 0.5 gives
    // 1.5.
    float scaleX = Vec2{toBody.a, toBody.b}.Length();
    float scaleY = Vec2{toBody.c, toBody.d}.Length();
    float r = std::fabs(radius) * std::max(scaleX, scaleY);
    // Written as a negated test so that NaN is refused too.
    if (!(r >= kPolygonWeldDistance) || !std::isfinite(r)) {
        if (!Flattened(toBody))
            log::Warning("{} is too small to take part in physics (radius {} at its scale)", DescribeForLog(),
                         radius);
        return;
    }
    b2CircleShape shape;
    shape.m_p = ToB2(toBody.Apply(offset));
    shape.m_radius = r;
    AddShape(shape);
}

}  // namespace engine
