#pragma once
// What the stencil buffer holds from the frames before. Masks are laid and
// then mostly stay, so a frame keeps the stencil and draws only what changed:
//
//   - masks that are new (a stroke going on) are drawn on top, as the stencil
//     is a plain union and drawing a mask twice changes nothing;
//   - where masks went away or moved (a pooled mask reused), the stencil is
//     cleared in the box around their old places only, and the masks that
//     reach into that box are drawn there again;
//   - when the view changed, or the box would be a large part of the screen,
//     it is cleared and every mask drawn.
//
// Nothing but the mask pass writes the stencil.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"
#include "engine/render/frame_builder.h"

namespace engine {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // GL framebuffer pixels, origin bottom-left
};

class StencilCache {
public:
    struct Plan {
        bool clearAll = true;
        bool clearRegion = false;  // clear `region` only
        PixelRect region;
        std::span<const uint32_t> inRegion;  // masks to draw clipped to `region`
        std::span<const uint32_t> whole;     // masks to draw whole
    };

    // Compares this frame's masks with what the stencil holds and records
    // them as what it will hold. `pixelsPerUnit` and `view` place them on
    // the output. The spans stay valid until the next Update.
    Plan Update(std::span<const MaskQuad> masks, const Bounds2& view, float pixelsPerUnit, Vec2 outputSize);
    // The stencil was cleared or lost (a resize, a frame without a camera).
    void Invalidate() { valid = false; }

private:
    struct Key {
        uint64_t hash;
        uint32_t index;
    };
    static uint64_t Hash(const MaskQuad& m);
    void SortKeys(std::span<const MaskQuad> masks, std::vector<Key>& keys);
    Plan Full(size_t count);

    std::vector<MaskQuad> held;
    std::vector<Key> heldKeys, newKeys;  // sorted by hash; heldKeys only when heldKeysValid
    bool heldKeysValid = false;
    std::vector<uint32_t> inRegion, whole;
    Bounds2 heldView;
    Vec2 heldSize;
    bool valid = false;
};

}  // namespace engine
