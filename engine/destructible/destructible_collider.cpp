/*
 * Turns the solid pixels of a destructible sprite into physics polygons. The outline comes from
 * the sprite's Shape(), which loads and traces on demand, so shapes can be built before the first
 * flush.
 */
#include "engine/destructible/destructible_collider.h"

#include "engine/core/game_object.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/log/log.h"

namespace engine {

DestructibleSprite* DestructibleCollider::Sprite() const { return gameObject().GetComponentInParent<DestructibleSprite>(); }

void DestructibleCollider::CreateShapes(const Affine2& toBody) {
    DestructibleSprite* sprite = Sprite();
    if (!sprite) {
        if (!warned) log::Warning("{} has no DestructibleSprite on its object or above it to take its shape from", DescribeForLog());
        warned = true;
        return;
    }
    const SpriteShape& shape = sprite->Shape();
    ++builds;
    // Pixels to the sprite's local space, to this object's, then to the body.
    Affine2 pixelToOwn = sprite->PixelToLocal();
    // A collider on a child goes through world space, because the pieces are in the sprite's space
    // and not the child's.
    if (&sprite->gameObject() != &gameObject())
        pixelToOwn = transform().WorldToLocal() * sprite->transform().LocalToWorld() * pixelToOwn;
    const Affine2 shift{1, 0, 0, 1, offset.x, offset.y};
    // Applied right to left: the offset is added in this object's own units, before the body
    // transform.
    const Affine2 toShape = toBody * shift * pixelToOwn;
    std::vector<Vec2> placed;
    for (const ShapePart& part : shape.Parts())
        for (const auto& piece : *part.cover) {
            placed.clear();
            for (Vec2 p : piece) placed.push_back(toShape.Apply(p));
            AddConvexPolygon(placed);
        }
}

}  // namespace engine
