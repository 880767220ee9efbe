#pragma once
// What a stamp takes out of one bitmap: for each pixel of a box, how much of
// it the hole covers (255 all of it). Made in the bitmap's own pixels, so a
// sprite that is rotated or scaled (unevenly, too) is cut exactly where the
// hole lies in the world: a circle on screen is an ellipse in its bitmap.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/destructible/alpha_bitmap.h"
#include "engine/destructible/pixel_box.h"

namespace engine {

struct StampMask {
    PixelBox box;                // within the bitmap; empty when the hole misses it
    std::vector<uint8_t> cover;  // box.Width() x box.Height(), rows from the bottom

    uint8_t At(int x, int y) const {
        return cover[static_cast<size_t>(y - box.y0) * static_cast<size_t>(box.Width()) +
                     static_cast<size_t>(x - box.x0)];
    }
};

// A circle of `radius` world units around `centre`, with a rim one pixel
// soft. `pixelToWorld` places the bitmap's pixel coordinates in the world.
StampMask CircleStamp(int width, int height, const Affine2& pixelToWorld, Vec2 centre, float radius);

// An alpha image: `shapeToWorld` places the image's unit square (0,0)-(1,1),
// bottom-left to top-right, in the world.
StampMask ImageStamp(int width, int height, const Affine2& pixelToWorld, const AlphaBitmap& shape,
                     const Affine2& shapeToWorld);

}  // namespace engine
