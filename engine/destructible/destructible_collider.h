#pragma once
// The kit's polygon collider: its shapes are the convex pieces of a
// destructible sprite's solid pixels, holes included, rebuilt after every
// change. It belongs to the sprite on its own object or the nearest ancestor.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/destructible/sprite_shape.h"
#include "engine/physics/collider_2d.h"

namespace engine {

class DestructibleSprite;

class DestructibleCollider final : public Collider2D {
  public:
    DestructibleSprite* Sprite() const;
    // Times the shapes were made (the physics also remakes them on its own
    // when the object is rescaled or moved under another body).
    size_t BuildCount() const { return builds; }
    // After the sprite's pieces changed: remakes the fixtures of the pieces
    // that changed and keeps the others (all of them when the body or the
    // placement changed too).
    void Reshape();

  protected:
    void CreateShapes(const Affine2& toBody) override;

  private:
    // The fixtures made for one group of pieces, while the sprite has it.
    struct Made {
        std::shared_ptr<const ConvexCover> chunk;
        std::vector<b2Fixture*> fixtures;
    };
    Affine2 PixelToBody(DestructibleSprite& sprite, const Affine2& toBody) const;
    void AddChunk(const std::shared_ptr<const ConvexCover>& chunk, const Affine2& toShape);

    std::vector<Made> chunks;
    Affine2 builtPixelToBody;
    size_t builds = 0;
    bool warned = false;
};

}  // namespace engine
