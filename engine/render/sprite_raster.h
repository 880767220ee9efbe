#pragma once
// Turning a sprite into pixels. SVGs are drawn at the size they cover on
// screen, rounded up to a step of a coarse ladder so that zooming re-draws
// them only now and then; PNGs are taken as they are.
#include <string>

#include "engine/render/image.h"
#include "engine/render/sprite.h"

namespace engine {

constexpr int kMinRasterSide = 16;
constexpr int kMaxRasterSide = 4096;

// The smallest step of 16, 24, 32, 48, 64, 96, ... (powers of two and one and
// a half times them) that holds `pixels`, capped at kMaxRasterSide.
int RasterBucket(float pixels);

// Pixels with premultiplied alpha, the longest side `longestSide` for an SVG
// (the other side keeps the shape). False, with why in *error, on failure.
bool RasteriseSprite(const Sprite& sprite, int longestSide, Image& out, std::string& error);

}  // namespace engine
