#pragma once
// The kit's polygon collider: its shapes are the convex pieces of a
// destructible sprite's solid pixels, holes included, rebuilt after every
// change. It belongs to the sprite on its own object or the nearest ancestor.
#include <cstddef>

#include "engine/physics/collider_2d.h"

namespace engine {

class DestructibleSprite;

class DestructibleCollider final : public Collider2D {
public:
    DestructibleSprite* Sprite() const;
    // Times the shapes were made (the physics also remakes them on its own
    // when the object is rescaled or moved under another body).
    size_t BuildCount() const { return builds; }

protected:
    void CreateShapes(const Affine2& toBody) override;

private:
    size_t builds = 0;
    bool warned = false;
};

}  // namespace engine
