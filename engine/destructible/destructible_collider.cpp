/*
 * Turns the chunks of convex pieces in a sprite's shape into Box2D fixtures and keeps the two in
 * step. CreateShapes makes all the fixtures and remembers the pixel-to-body matrix it used.
 * Reshape checks that matrix and the fixture count, then swaps only the fixtures of changed
 * chunks, and falls back to Rebuild when anything else differs. A chunk is recognised by its
 * address, not by its contents.
 */
#include "engine/destructible/destructible_collider.h"

#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Exact float equality is enough here: a mismatch costs only a full rebuild.
bool Same(const Affine2& x, const Affine2& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

}  // namespace

DestructibleSprite* DestructibleCollider::Sprite() const {
    return gameObject().GetComponentInParent<DestructibleSprite>();
}

Affine2 DestructibleCollider::PixelToBody(DestructibleSprite& sprite, const Affine2& toBody) const {
    // Pixels to the sprite's local space, to this object's, then to the body.
    Affine2 pixelToOwn = sprite.PixelToLocal();
    // Skipped when both share one object, since their local spaces are then the same.
    if (&sprite.gameObject() != &gameObject())
        pixelToOwn = transform().WorldToLocal() * sprite.transform().LocalToWorld() * pixelToOwn;
    const Affine2 shift{1, 0, 0, 1, offset.x, offset.y};
    return toBody * shift * pixelToOwn;
}

// Holding the shared pointer keeps the chunk's address from being reused by a new chunk, which
// Reshape would mistake for this one. The entry is stored even when no piece gave a fixture, so
// the chunk still counts as built.
void DestructibleCollider::AddChunk(const std::shared_ptr<const ConvexCover>& chunk, const Affine2& toShape) {
    Made made{chunk, {}};
    std::vector<Vec2> placed;
    for (const auto& piece : *chunk) {
        placed.clear();
        for (Vec2 p : piece) placed.push_back(toShape.Apply(p));
        if (b2Fixture* f = AddConvexFixture(placed)) made.fixtures.push_back(f);
    }
    chunks.push_back(std::move(made));
}

void DestructibleCollider::CreateShapes(const Affine2& toBody) {
    chunks.clear();
    DestructibleSprite* sprite = Sprite();
    if (!sprite) {
        if (!warned)
            log::Warning("{} has no DestructibleSprite on its object or above it to take its shape from",
                         DescribeForLog());
        warned = true;
        return;
    }
    const SpriteShape& shape = sprite->Shape();
    ++builds;
    builtPixelToBody = PixelToBody(*sprite, toBody);
    for (const ShapePart& part : shape.Parts())
        for (const auto& chunk : part.chunks) AddChunk(chunk, builtPixelToBody);
}

void DestructibleCollider::Reshape() {
    DestructibleSprite* sprite = Sprite();
    // Anything but changed pieces on the same body at the same place is a
    // rebuild.
    size_t made = 0;
    for (const Made& m : chunks) made += m.fixtures.size();
    if (!sprite || !ShapesCurrent() || made != ShapeCount() ||
        !Same(PixelToBody(*sprite, BuiltToBody()), builtPixelToBody)) {
        Rebuild();
        return;
    }
    const SpriteShape& shape = sprite->Shape();
    std::unordered_set<const ConvexCover*> wanted;
    for (const ShapePart& part : shape.Parts())
        for (const auto& chunk : part.chunks) wanted.insert(chunk.get());
    std::vector<b2Fixture*> gone;
    std::unordered_set<const ConvexCover*> have;
    size_t kept = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (!wanted.count(chunks[i].chunk.get())) {
            gone.insert(gone.end(), chunks[i].fixtures.begin(), chunks[i].fixtures.end());
            continue;
        }
        have.insert(chunks[i].chunk.get());
        // Kept entries slide down over removed ones: with A, B, C and B gone, C moves to slot 1
        // and kept ends at 2. The index test avoids moving an entry onto itself.
        if (kept != i) chunks[kept] = std::move(chunks[i]);
        ++kept;
    }
    chunks.resize(kept);
    RemoveFixtures(gone);
    ++builds;
    for (const ShapePart& part : shape.Parts())
        for (const auto& chunk : part.chunks)
            if (!have.count(chunk.get())) AddChunk(chunk, builtPixelToBody);
    WakeAfterReshape();
}

}  // namespace engine
