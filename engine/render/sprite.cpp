/*
 * Places a sprite's quad in the world by sending the corners of its pivot-relative box through an
 * affine transform.
 */
#include "engine/render/sprite.h"

namespace engine {

void Sprite::Corners(const Affine2& localToWorld, Vec2 out[4]) const {
    Vec2 lo = LocalMin(), hi = LocalMax();
    out[0] = localToWorld.Apply({lo.x, hi.y});
    out[1] = localToWorld.Apply({hi.x, hi.y});
    out[2] = localToWorld.Apply({hi.x, lo.y});
    out[3] = localToWorld.Apply({lo.x, lo.y});
}

}  // namespace engine
