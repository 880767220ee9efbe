#pragma once
// The framebuffer every frame is drawn into, window or not: colour plus a
// depth-stencil buffer for the masks. The window shows it by a copy, so a
// screenshot and a headless run read exactly the pixels a player sees.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

struct GlApi;

class RenderTarget {
  public:
    explicit RenderTarget(const GlApi& gl) : gl(gl) {}
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)allocates at this size; false, with why in *error, when the driver refuses.
    bool Resize(int width, int height, std::string& error);
    void Bind() const;
    int Width() const { return width; }
    int Height() const { return height; }

    // Top-left origin, RGBA8. Reading reuses `rows` so a test reading every
    // frame does not allocate each time.
    void Read(Image& out);
    Rgba8 ReadPixel(int x, int y) const;
    // Copies to the window's framebuffer, scaled if the sizes differ.
    void BlitToWindow(int windowWidth, int windowHeight) const;

  private:
    void Release();

    const GlApi& gl;
    uint32_t framebuffer = 0, colour = 0, depthStencil = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rows;
};

}  // namespace engine
