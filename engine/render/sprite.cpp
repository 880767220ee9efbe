/*
 * Places a sprite's quad in the world; boxing its transformed corners makes rotation and scale
 * count.
 */
#include "engine/render/sprite.h"

#include "engine/core/transform.h"

namespace engine {

void Sprite::Corners(const Affine2& localToWorld, Vec2 out[4]) const {
    // With a centred pivot, a 2 x 1 unit sprite runs from (-1, -0.5) to (1, 0.5).
    Vec2 lo = LocalMin(), hi = LocalMax();
    out[0] = localToWorld.Apply({lo.x, hi.y});
    out[1] = localToWorld.Apply({hi.x, hi.y});
    out[2] = localToWorld.Apply({hi.x, lo.y});
    out[3] = localToWorld.Apply({lo.x, lo.y});
}

Bounds2 SpriteBounds(const Sprite* sprite, const Transform& transform) {
    if (!sprite) {
        Vec2 p = transform.Position().xy();
        return {p, p};
    }
    Vec2 corners[4];
    sprite->Corners(transform.LocalToWorld(), corners);
    return Bounds2::Around(corners);
}

}  // namespace engine
