#pragma once
// Pixels that change while the game runs (a text label, a sprite being cut)
// and the texture that shows them. The owner edits `pixels` and marks the
// rectangle it touched; the next frame that draws the image uploads only
// that rectangle. Pixels are premultiplied RGBA, rows from the top, like
// every texture the renderer draws.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/render/image.h"

namespace engine {

struct ImageRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    // The smallest rectangle holding both.
    ImageRect Union(const ImageRect& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

class DynamicImage {
  public:
    DynamicImage() : state(std::make_shared<State>()) {}
    DynamicImage(const DynamicImage&) = delete;
    DynamicImage& operator=(const DynamicImage&) = delete;

    // Replaces the whole image (a new size means a new texture).
    void Assign(Image image) {
        state->pixels = std::move(image);
        state->resized = true;
        state->dirty = {0, 0, state->pixels.width, state->pixels.height};
    }
    // The same, trading buffers: `image` comes back holding the pixels shown
    // before, so an owner that draws again and again keeps reusing two.
    void Replace(Image& image) {
        std::swap(state->pixels, image);
        state->resized = true;
        state->dirty = {0, 0, state->pixels.width, state->pixels.height};
    }
    // No pixels; the buffer is kept for the next Replace.
    void Clear() {
        state->pixels.width = state->pixels.height = 0;
        state->pixels.rgba.clear();
        state->resized = true;
        state->dirty = {};
    }
    const Image& Pixels() const { return state->pixels; }
    // Edit in place, then say where (clipped to the image).
    Image& EditPixels() { return state->pixels; }
    void MarkDirty(ImageRect rect) {
        int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
        int x1 = std::min(state->pixels.width, rect.x + rect.width);
        int y1 = std::min(state->pixels.height, rect.y + rect.height);
        if (x1 <= x0 || y1 <= y0) return;
        state->dirty = state->dirty.Union({x0, y0, x1 - x0, y1 - y0});
    }
    ImageRect Dirty() const { return state->dirty; }
    int Width() const { return state->pixels.width; }
    int Height() const { return state->pixels.height; }

    // What the texture cache keeps; it outlives the image only until the
    // cache notices the image is gone and frees the texture.
    struct State {
        Image pixels;
        ImageRect dirty;
        bool resized = false;
        uint32_t texture = 0;
        uint64_t uploadedBytes = 0;  // every byte sent to the GPU, for tests and benchmarks
        uint64_t lastUploadBytes = 0;
    };
    const std::shared_ptr<State>& Shared() const { return state; }
    uint64_t UploadedBytes() const { return state->uploadedBytes; }
    uint64_t LastUploadBytes() const { return state->lastUploadBytes; }

  private:
    std::shared_ptr<State> state;
};

}  // namespace engine
