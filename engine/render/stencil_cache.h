#pragma once
// The masks the renderer keeps and what the stencil buffer holds of them
// from the frames before. Masks are laid and then mostly stay, so a frame
// keeps the stencil and draws only what changed:
//
//   - masks that are new (a stroke going on) are drawn on top, as the stencil
//     is a plain union and drawing a mask twice changes nothing;
//   - where masks went away or moved (a pooled mask reused), the stencil is
//     cleared in the box around their old places only, and the masks that
//     reach into that box are drawn there again;
//   - when the view changed, or the box would be a large part of the screen,
//     it is cleared and every mask drawn.
//
// Each mask keeps the quad it was last drawn with. The cache watches the
// masks' objects (see object_watcher.h) and hears from their sprite and
// cutoff setters, so a frame looks only at the masks that changed: one that
// did not is not visited at all, however many there are.
//
// Nothing but the mask pass writes the stencil.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_watcher.h"
#include "engine/render/bounds.h"
#include "engine/render/frame_builder.h"

namespace engine {

class GameObject;
class SpriteMask;
class World;
class TextureCache;
struct Sprite;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // GL framebuffer pixels, origin bottom-left
};

class StencilCache final : public ObjectWatcher {
  public:
    StencilCache() = default;
    ~StencilCache();
    StencilCache(const StencilCache&) = delete;
    StencilCache& operator=(const StencilCache&) = delete;

    struct Plan {
        bool clearAll = true;
        bool clearRegion = false;  // clear `region` only
        PixelRect region;
        std::span<const MaskQuad> inRegion;  // masks to draw clipped to `region`
        std::span<const MaskQuad> whole;     // masks to draw whole
    };

    // The masks to keep: the renderer's active and enabled ones.
    void Add(SpriteMask& mask);
    void Remove(SpriteMask& mask);
    // Its sprite or cutoff changed.
    void Touch(SpriteMask& mask);
    void ObjectChanged(GameObject& object) override;
    size_t Count() const { return entries.size(); }
    // Masks on screen, in the stencil after the last Update.
    size_t OnScreen() const { return onScreen; }
    // Masks the last Update looked at (the rest it did not touch).
    size_t LookedAt() const { return lookedAt; }

    // Looks at what changed since the last frame and records what the stencil
    // will hold. `view` and `pixelsPerUnit` place the masks on an output of
    // `outputSize`; textures come from `textures` (and are kept from being
    // let go while a mask in the stencil uses them). The spans stay valid
    // until the next Update.
    Plan Update(const Bounds2& view, float pixelsPerUnit, Vec2 outputSize, uint64_t frame,
                TextureCache& textures);
    // The stencil was cleared or lost (a resize, a frame without a camera).
    void Invalidate() { valid = false; }
    // A frame drawn with no GL (a renderer not opened): nothing to keep up
    // to date; the first frame drawn looks at every mask.
    void Idle() {
        valid = false;
        dirty.clear();
    }

  private:
    struct Entry {
        SpriteMask* mask = nullptr;
        bool dirty = true;  // to look at in the next Update
        bool onScreen = false;
        const Sprite* sprite = nullptr;  // what the quad shows
        MaskQuad quad;
        Bounds2 box;
        float side = 0;  // on-screen size its texture was chosen for
    };
    // A texture some mask in the stencil is drawn with.
    struct TextureUse {
        const Sprite* sprite = nullptr;
        float side = 0;
        uint32_t texture = 0;
        size_t masks = 0;
    };

    void MarkDirty(size_t index);
    void PushDirty(size_t index);
    // Makes the quad of entry `i` again from its mask.
    void Remake(size_t i, const Bounds2& view, float pixelsPerUnit, uint64_t frame, TextureCache& textures);
    void Release(Entry& entry);
    void Use(const Sprite& sprite, float side, uint32_t texture);
    void Forget(uint32_t texture);
    Plan Full();

    World* world = nullptr;
    int watcherId = -1;
    std::vector<Entry> entries;
    std::vector<uint32_t> dirty;  // entries to look at (some may have been looked at already)
    std::vector<TextureUse> uses;
    size_t onScreen = 0;
    size_t lookedAt = 0;
    // Where quads in the stencil went away since it was last updated.
    Bounds2 gone;
    bool anyGone = false;
    std::vector<uint32_t> fresh;  // entries whose quad went in this frame
    std::vector<MaskQuad> inRegion, whole;
    Bounds2 heldView;
    Vec2 heldSize;
    float heldPixelsPerUnit = 0;
    bool valid = false;
};

}  // namespace engine
