/*
 * Caches rasters and traced outlines by sprite id, longest side and, for outlines, the two shape
 * settings, so repeated requests skip the drawing and tracing.
 */
#include "engine/destructible/sprite_rasters.h"

#include "engine/render/sprite.h"
#include "engine/render/sprite_raster.h"

namespace engine {

const Image* SpriteRasters::Get(const Sprite& sprite, int longestSide, std::string& error) {
    const std::pair<uint32_t, int> key{sprite.id, longestSide};
    if (auto it = rasters.find(key); it != rasters.end()) return &it->second;
    Image pixels;
    // A failure is not stored, so the next call tries again.
    if (!RasteriseSprite(sprite, longestSide, pixels, error)) return nullptr;
    return &rasters.emplace(key, std::move(pixels)).first->second;
}

SpriteShape SpriteRasters::TracedShape(const Sprite& sprite, int longestSide, const ShapeSettings& settings,
                                       const std::function<AlphaBitmap()>& alpha) {
    // The alpha itself is not in the key: `alpha` runs only on a miss, and must give the same
    // pixels for equal keys.
    const auto key =
        std::make_tuple(sprite.id, longestSide, settings.alphaThreshold, settings.simplifyTolerance);
    auto it = shapes.find(key);
    if (it == shapes.end()) {
        SpriteShape traced(alpha(), settings);
        traced.Update();
        it = shapes.emplace(key, std::move(traced)).first;
    }
    return it->second.CopyTraced();
}

}  // namespace engine
