/*
 * Builds, fills and counts a grid of alpha bytes, keeping the buffer at width times height entries
 * so the header's index arithmetic stays in range.
 */
#include "engine/destructible/alpha_bitmap.h"

#include <algorithm>

namespace engine {

AlphaBitmap::AlphaBitmap(int width, int height, uint8_t fill)
    : width(std::max(0, width)),
      height(std::max(0, height)),
      alpha(static_cast<size_t>(this->width) * static_cast<size_t>(this->height), fill) {
    // A 5 by 0 request becomes 0 by 0; its buffer is already empty.
    if (this->width == 0 || this->height == 0) this->width = this->height = 0;
}

AlphaBitmap::AlphaBitmap(int width, int height, std::vector<uint8_t> pixels)
    : width(std::max(0, width)), height(std::max(0, height)), alpha(std::move(pixels)) {
    if (this->width == 0 || this->height == 0) this->width = this->height = 0;
    // Needs the settled sizes: 4 by 2 with 5 bytes gains three zeros.
    alpha.resize(static_cast<size_t>(this->width) * static_cast<size_t>(this->height));
}

void AlphaBitmap::Fill(const PixelBox& box, uint8_t value) {
    // Row checks no bounds, so clip first; x1 and y1 are exclusive.
    PixelBox b = box.Intersect(Bounds());
    for (int y = b.y0; y < b.y1; ++y) std::fill(Row(y) + b.x0, Row(y) + b.x1, value);
}

size_t AlphaBitmap::CountAtLeast(uint8_t threshold) const {
    return static_cast<size_t>(
        std::count_if(alpha.begin(), alpha.end(), [threshold](uint8_t a) { return a >= threshold; }));
}

}  // namespace engine
