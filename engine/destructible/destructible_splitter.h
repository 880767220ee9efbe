#pragma once
// Makes a destructible sprite fall apart: when a cut leaves it in separate
// pieces, the largest stays on this object and each other one becomes an
// object of its own, and pieces smaller than `minPixels` are removed so
// that crumbs do not clog the physics.
//
// A new piece sits beside the original (same parent, same local pose) with:
// its name, tag, layer and active state; a cropped bitmap and the outlines
// already traced; a Rigidbody2D with the original's settings (a static one
// when the original had none) moving as the original moved at the piece's
// centre; a DestructibleCollider with the original collider's material; a
// splitter like this one; a FixtureGroup when the original had one and the
// piece takes fixtures along; and, when the DestructibleSystem was given a
// component registry, a copy of every other registered component of the
// original object with its fields. Not copied: other colliders (they were
// the uncut shape), joints (what they hold is not the piece's) and children.
// Children that carry a fixture move to the piece their pin lies on; other
// children stay.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class DestructibleSprite;
class GameObject;
class SpriteShape;
struct PixelBox;

class DestructibleSplitter final : public Component {
  public:
    int minPixels = 20;

  private:
    friend class DestructibleSprite;

    // Called after the sprite's outlines were traced again after a cut.
    // `before` is the sprite's centre of mass before the cut, in the world.
    void Split(DestructibleSprite& sprite, Vec2 before);
    // `taken` as SpriteShape::ExtractPart gives it: spans row by row from
    // the bottom, then `rimPixels` single pixels.
    DestructibleSprite* MakePiece(DestructibleSprite& sprite, SpriteShape pieceShape, const PixelBox& crop,
                                  const std::vector<PixelBox>& taken, size_t rimPixels);
};

}  // namespace engine
