#pragma once
// Draws a laid-out text into pixels: white ink whose alpha is the glyph
// coverage, premultiplied (every channel holds the coverage), so a vertex
// colour tints it without drawing it again. The outline is the ink grown
// by a disc, so it is as thick in every direction.
#include <string_view>

#include "engine/render/image.h"

namespace engine {

struct TextLayout;

// The block, `pad` pixels in from every side of `out`, which is resized to fit.
void RasterizeText(const TextLayout& layout, std::string_view text, int pad, Image& out);

// `out` (the same size as `ink`) gets the ink grown by `radius` pixels, with
// a soft edge one pixel wide. What grows past the image edge is cut off, so
// pad the ink by the radius.
void GrowOutline(const Image& ink, float radius, Image& out);

}  // namespace engine
