#pragma once
// How the renderer opens its output.
#include <filesystem>
#include <string>

#include "engine/core/math.h"

namespace engine {

// The screen layouts are drawn for: portrait, 100 pixels a world unit.
constexpr Vec2 kReferenceScreen{1080, 1920};
constexpr float kReferencePixelsPerUnit = 100;

struct RenderOptions {
    // Headless: SDL's offscreen driver and a frame of width x height, no
    // window. Otherwise a resizable window drawn at its drawable size.
    bool headless = true;
    int width = 1080;
    int height = 1920;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string title = "Rubout";
    bool vsync = true;
    // Where sprites and render.json are read from; empty: the content root.
    std::filesystem::path contentRoot;
    // Ask for a GL 2.1 context straight away instead of trying 3.3 core first.
    bool legacyGl = false;
    // Keep the stencil from frame to frame and draw only the masks that
    // changed; false draws every mask every frame (to check against).
    bool reuseStencil = true;
};

}  // namespace engine
