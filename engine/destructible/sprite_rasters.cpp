/*
 * Looks up pixels by sprite id and longest side, drawing them on a miss.
 */
#include "engine/destructible/sprite_rasters.h"

#include "engine/render/sprite.h"
#include "engine/render/sprite_raster.h"

namespace engine {

const Image* SpriteRasters::Get(const Sprite& sprite, int longestSide, std::string& error) {
    const std::pair<uint32_t, int> key{sprite.id, longestSide};
    if (auto it = rasters.find(key); it != rasters.end()) return &it->second;
    Image pixels;
    if (!RasteriseSprite(sprite, longestSide, pixels, error)) return nullptr;
    // A std::map never moves its elements, so pointers returned earlier survive later insertions.
    return &rasters.emplace(key, std::move(pixels)).first->second;
}

}  // namespace engine
