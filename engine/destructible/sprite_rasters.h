#pragma once
// The pixels destructible sprites start from, kept by sprite and size, and
// the outlines and pieces traced from them, kept by the settings too. Every
// clone of a level draws the same pictures, and drawing an SVG (or tracing
// and decomposing a big picture) costs far more than copying what was made
// already: loading a physical map would otherwise spend most of its time
// drawing and tracing its pieces again.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "engine/destructible/sprite_shape.h"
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

    // The shape of that raster, traced in full once (from `alpha()`, its
    // alpha) and handed out as a copy to cut.
    SpriteShape TracedShape(const Sprite& sprite, int longestSide, const ShapeSettings& settings,
                            const std::function<AlphaBitmap()>& alpha);
    size_t ShapeCount() const { return shapes.size(); }

  private:
    // By the sprite's id within its cache, which outlives every sprite read from it.
    std::map<std::pair<uint32_t, int>, Image> rasters;
    std::map<std::tuple<uint32_t, int, uint8_t, float>, SpriteShape> shapes;
};

}  // namespace engine
