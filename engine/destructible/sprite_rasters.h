#pragma once
// The pixels destructible sprites start from, kept by sprite and size. Every
// clone of a level draws the same pictures, and drawing an SVG costs far
// more than copying pixels already drawn: loading a physical map would
// otherwise spend most of its time re-drawing its pieces.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/render/image.h"

namespace engine {

struct Sprite;

class SpriteRasters {
public:
    // `sprite` drawn with its longest side `longestSide` (see RasteriseSprite);
    // null, with why in *error, when it cannot be drawn (nothing is kept then,
    // so each try reports it again).
    const Image* Get(const Sprite& sprite, int longestSide, std::string& error);
    size_t Count() const { return rasters.size(); }

private:
    // By the sprite's id within its cache, which outlives every sprite read from it.
    std::map<std::pair<uint32_t, int>, Image> rasters;
};

}  // namespace engine
