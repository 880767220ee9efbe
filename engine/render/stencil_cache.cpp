#include "engine/render/stencil_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

// Above this share of the screen, clearing a box and redrawing what reaches
// into it saves little over drawing everything.
constexpr float kMaxRegionShare = 0.25f;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h;
}

Bounds2 BoxOf(const MaskQuad& m) { return Bounds2::Around(std::span<const Vec2>(m.corners, 4)); }

}  // namespace

uint64_t StencilCache::Hash(const MaskQuad& m) {
    uint64_t h = Mix(m.texture, m.cutoff);
    for (const Vec2& c : m.corners)
        h = Mix(Mix(h, std::bit_cast<uint32_t>(c.x)), std::bit_cast<uint32_t>(c.y));
    return h;
}

void StencilCache::SortKeys(std::span<const MaskQuad> masks, std::vector<Key>& keys) {
    keys.clear();
    for (uint32_t i = 0; i < masks.size(); ++i) keys.push_back({Hash(masks[i]), i});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.hash < b.hash; });
}

StencilCache::Plan StencilCache::Full(size_t count) {
    whole.clear();
    for (uint32_t i = 0; i < count; ++i) whole.push_back(i);
    Plan plan;
    plan.whole = whole;
    return plan;
}

StencilCache::Plan StencilCache::Update(std::span<const MaskQuad> masks, const Bounds2& view,
                                        float pixelsPerUnit, Vec2 outputSize) {
    inRegion.clear();
    whole.clear();
    bool sameView = valid && view == heldView && outputSize == heldSize;
    Plan plan;
    bool sortedNew = false;
    if (!sameView) {
        plan = Full(masks.size());
    } else if (masks.size() >= held.size() && std::equal(held.begin(), held.end(), masks.begin())) {
        // The usual frame: the same masks, perhaps a few more at the end.
        plan.clearAll = false;
        for (auto i = static_cast<uint32_t>(held.size()); i < masks.size(); ++i) whole.push_back(i);
        plan.whole = whole;
    } else {
        // Match old and new masks by value, whatever their order.
        if (!heldKeysValid) SortKeys(held, heldKeys);
        SortKeys(masks, newKeys);
        sortedNew = true;
        Bounds2 gone;
        bool anyGone = false;
        size_t a = 0, b = 0;
        auto dropOld = [&](uint32_t index) {
            Bounds2 box = BoxOf(held[index]);
            gone = anyGone ? Bounds2{{std::min(gone.min.x, box.min.x), std::min(gone.min.y, box.min.y)},
                                     {std::max(gone.max.x, box.max.x), std::max(gone.max.y, box.max.y)}}
                           : box;
            anyGone = true;
        };
        while (a < heldKeys.size() || b < newKeys.size()) {
            if (b == newKeys.size() || (a < heldKeys.size() && heldKeys[a].hash < newKeys[b].hash)) {
                dropOld(heldKeys[a++].index);
            } else if (a == heldKeys.size() || newKeys[b].hash < heldKeys[a].hash) {
                whole.push_back(newKeys[b++].index);
            } else if (held[heldKeys[a].index] == masks[newKeys[b].index]) {
                ++a, ++b;  // still there
            } else {
                // A hash collision: treat as one gone and one new, which is always right.
                dropOld(heldKeys[a++].index);
                whole.push_back(newKeys[b++].index);
            }
        }
        plan.clearAll = false;
        if (anyGone) {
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
                plan = Full(masks.size());
            } else {
                plan.clearRegion = true;
                plan.region = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                               static_cast<int>(y1 - y0)};
                // Every mask reaching into the cleared box goes back in, clipped to it.
                Bounds2 box{{view.min.x + x0 / pixelsPerUnit, view.min.y + y0 / pixelsPerUnit},
                            {view.min.x + x1 / pixelsPerUnit, view.min.y + y1 / pixelsPerUnit}};
                for (uint32_t i = 0; i < masks.size(); ++i)
                    if (BoxOf(masks[i]).Overlaps(box)) inRegion.push_back(i);
                plan.inRegion = inRegion;
            }
        }
        if (!plan.clearAll) plan.whole = whole;
    }
    // Assigning keeps the storage once it has grown to the stroke's size.
    held.assign(masks.begin(), masks.end());
    // Keys sorted this frame describe what the stencil now holds; otherwise
    // they are made when next needed.
    if (sortedNew) heldKeys.swap(newKeys);
    heldKeysValid = sortedNew;
    heldView = view;
    heldSize = outputSize;
    valid = true;
    return plan;
}

}  // namespace engine
