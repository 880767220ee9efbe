#pragma once
// The coverage of a destructible sprite: one alpha byte a pixel, rows from
// the bottom so that pixel (x, y) grows the way the sprite's local space does.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/destructible/pixel_box.h"

namespace engine {

class AlphaBitmap {
  public:
    AlphaBitmap() = default;
    AlphaBitmap(int width, int height, uint8_t fill = 0);
    // Takes rows made elsewhere: width x height bytes, rows from the bottom;
    // missing bytes are clear, extra ones dropped.
    AlphaBitmap(int width, int height, std::vector<uint8_t> pixels);

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    PixelBox Bounds() const { return {0, 0, width, height}; }

    // 0 outside the bitmap.
    uint8_t At(int x, int y) const {
        return (x >= 0 && y >= 0 && x < width && y < height) ? alpha[Index(x, y)] : 0;
    }
    // Ignored outside the bitmap.
    void Set(int x, int y, uint8_t value) {
        if (x >= 0 && y >= 0 && x < width && y < height) alpha[Index(x, y)] = value;
    }
    uint8_t* Row(int y) { return alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint8_t* Row(int y) const {
        return alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }
    std::span<const uint8_t> Data() const { return alpha; }

    void Fill(const PixelBox& box, uint8_t value);
    // Pixels at or above the threshold.
    size_t CountAtLeast(uint8_t threshold) const;

  private:
    size_t Index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

}  // namespace engine
