#include "engine/render/stencil_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

// Above this share of the screen, clearing a box and redrawing what reaches
// into it saves little over drawing everything.
constexpr float kMaxRegionShare = 0.25f;

Bounds2 Union(const Bounds2& a, const Bounds2& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

}  // namespace

StencilCache::~StencilCache() {
    if (!world) return;
    for (Entry& e : entries) {
        e.mask->gameObject().Unwatch(watcherId);
        e.mask->slot = -1;
    }
    world->RemoveWatcher(watcherId);
}

void StencilCache::Add(SpriteMask& mask) {
    if (mask.slot >= 0) return;
    if (!world) {
        world = &mask.world();
        watcherId = world->AddWatcher(*this);
    }
    mask.slot = static_cast<int>(entries.size());
    entries.push_back({&mask});
    PushDirty(static_cast<size_t>(mask.slot));
    mask.gameObject().Watch(watcherId);
}

void StencilCache::Remove(SpriteMask& mask) {
    if (mask.slot < 0) return;
    auto index = static_cast<size_t>(mask.slot);
    mask.slot = -1;
    if (index >= entries.size() || entries[index].mask != &mask) return;
    mask.gameObject().Unwatch(watcherId);
    Release(entries[index]);
    // Order does not matter here, so the last one fills the gap.
    if (index + 1 < entries.size()) {
        entries[index] = entries.back();
        entries[index].mask->slot = static_cast<int>(index);
        // Its place in the dirty list was the last index, which goes.
        if (entries[index].dirty) PushDirty(index);
    }
    entries.pop_back();
}

void StencilCache::MarkDirty(size_t index) {
    Entry& e = entries[index];
    if (e.dirty) return;
    e.dirty = true;
    PushDirty(index);
}

void StencilCache::PushDirty(size_t index) {
    // Masks coming and going with no frame drawn between (a renderer that
    // draws nothing) would grow the list for ever: past two places a mask,
    // it is made again from the flags, so it keeps the storage it has (and
    // at least as many pushes come before the next time).
    if (dirty.size() > 2 * entries.size() + 16) {
        dirty.clear();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].dirty && i != index) dirty.push_back(static_cast<uint32_t>(i));
    }
    dirty.push_back(static_cast<uint32_t>(index));
}

void StencilCache::Touch(SpriteMask& mask) {
    if (mask.slot >= 0 && static_cast<size_t>(mask.slot) < entries.size() &&
        entries[static_cast<size_t>(mask.slot)].mask == &mask)
        MarkDirty(static_cast<size_t>(mask.slot));
}

void StencilCache::ObjectChanged(GameObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i)
        if (auto* mask = dynamic_cast<SpriteMask*>(object.ComponentAt(i))) Touch(*mask);
}

void StencilCache::Release(Entry& entry) {
    if (!entry.onScreen) return;
    entry.onScreen = false;
    --onScreen;
    Forget(entry.quad.texture);
    gone = anyGone ? Union(gone, entry.box) : entry.box;
    anyGone = true;
}

void StencilCache::Use(const Sprite& sprite, float side, uint32_t texture) {
    for (TextureUse& u : uses)
        if (u.texture == texture) {
            ++u.masks;
            return;
        }
    uses.push_back({&sprite, side, texture, 1});
}

void StencilCache::Forget(uint32_t texture) {
    for (size_t i = 0; i < uses.size(); ++i)
        if (uses[i].texture == texture) {
            if (--uses[i].masks == 0) {
                uses[i] = uses.back();
                uses.pop_back();
            }
            return;
        }
}

void StencilCache::Remake(size_t i, const Bounds2& view, float pixelsPerUnit, uint64_t frame,
                          TextureCache& textures) {
    Entry& e = entries[i];
    e.dirty = false;
    ++lookedAt;
    Entry made;
    const Sprite* sprite = e.mask->GetSprite();
    if (sprite) {
        const Affine2 xf = e.mask->transform().LocalToWorld();
        sprite->Corners(xf, made.quad.corners);
        made.box = Bounds2::Around(std::span<const Vec2>(made.quad.corners, 4));
        if (made.box.Overlaps(view)) {
            made.side = SpriteScreenSide(*sprite, xf, pixelsPerUnit);
            // Drawn the same as before: the texture it has is right for it.
            // (Asking again could pick another raster that also fits, and a
            // redrawn part of the stencil would then differ from the rest.)
            const bool same = e.onScreen && sprite == e.sprite && made.side == e.side &&
                              std::equal(e.quad.corners, e.quad.corners + 4, made.quad.corners);
            made.quad.texture = same ? e.quad.texture : textures.ForSprite(*sprite, made.side, frame).id;
            // A cutoff of 0 would let the transparent margin of the quad mask too;
            // the smallest step keeps fully transparent texels out.
            made.quad.cutoff = std::max<uint8_t>(1, UnitByte(e.mask->alphaCutoff));
            made.onScreen = made.quad.texture != 0;
        }
    }
    if (e.onScreen && made.onScreen && e.quad == made.quad) return;  // the stencil has it already
    Release(e);
    if (!made.onScreen) return;
    e.onScreen = true;
    e.sprite = sprite;
    e.quad = made.quad;
    e.box = made.box;
    e.side = made.side;
    ++onScreen;
    Use(*sprite, made.side, made.quad.texture);
    fresh.push_back(static_cast<uint32_t>(i));
}

StencilCache::Plan StencilCache::Full() {
    whole.clear();
    for (const Entry& e : entries)
        if (e.onScreen) whole.push_back(e.quad);
    Plan plan;
    plan.whole = whole;
    return plan;
}

StencilCache::Plan StencilCache::Update(const Bounds2& view, float pixelsPerUnit, Vec2 outputSize,
                                        uint64_t frame, TextureCache& textures) {
    // A new view places every mask anew (what is on screen, at what size),
    // and so does a stencil that was lost: drawing everything starts from the
    // masks themselves.
    bool remakeAll =
        !valid || view != heldView || outputSize != heldSize || pixelsPerUnit != heldPixelsPerUnit;
    // What the masks in the stencil are drawn with stays in the texture cache;
    // should a texture change all the same, the quads holding it are made again.
    for (TextureUse& u : uses)
        if (textures.ForSprite(*u.sprite, u.side, frame).id != u.texture) remakeAll = true;

    fresh.clear();
    lookedAt = 0;
    inRegion.clear();
    whole.clear();
    if (remakeAll) {
        for (size_t i = 0; i < entries.size(); ++i) Remake(i, view, pixelsPerUnit, frame, textures);
    } else {
        // In list order, as a full remake goes: textures are asked for in the
        // same order, so they come out the same.
        std::sort(dirty.begin(), dirty.end());
        for (uint32_t i : dirty)
            if (i < entries.size() && entries[i].dirty) Remake(i, view, pixelsPerUnit, frame, textures);
    }
    dirty.clear();

    Plan plan;
    if (remakeAll) {
        plan = Full();
    } else if (!anyGone) {
        // The usual frame: the same masks, perhaps a few more.
        plan.clearAll = false;
        for (uint32_t i : fresh) whole.push_back(entries[i].quad);
        plan.whole = whole;
    } else {
        // The box in framebuffer pixels, a pixel wider each way for rounding.
        float x0 = std::floor((gone.min.x - view.min.x) * pixelsPerUnit) - 1;
        float y0 = std::floor((gone.min.y - view.min.y) * pixelsPerUnit) - 1;
        float x1 = std::ceil((gone.max.x - view.min.x) * pixelsPerUnit) + 1;
        float y1 = std::ceil((gone.max.y - view.min.y) * pixelsPerUnit) + 1;
        x0 = std::clamp(x0, 0.0f, outputSize.x);
        x1 = std::clamp(x1, 0.0f, outputSize.x);
        y0 = std::clamp(y0, 0.0f, outputSize.y);
        y1 = std::clamp(y1, 0.0f, outputSize.y);
        if ((x1 - x0) * (y1 - y0) > kMaxRegionShare * outputSize.x * outputSize.y) {
            plan = Full();
        } else {
            plan.clearAll = false;
            plan.clearRegion = true;
            plan.region = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                           static_cast<int>(y1 - y0)};
            // Every mask reaching into the cleared box goes back in, clipped to it.
            Bounds2 box{{view.min.x + x0 / pixelsPerUnit, view.min.y + y0 / pixelsPerUnit},
                        {view.min.x + x1 / pixelsPerUnit, view.min.y + y1 / pixelsPerUnit}};
            for (const Entry& e : entries)
                if (e.onScreen && e.box.Overlaps(box)) inRegion.push_back(e.quad);
            for (uint32_t i : fresh) whole.push_back(entries[i].quad);
            plan.inRegion = inRegion;
            plan.whole = whole;
        }
    }
    anyGone = false;
    heldView = view;
    heldSize = outputSize;
    heldPixelsPerUnit = pixelsPerUnit;
    valid = true;
    return plan;
}

}  // namespace engine
