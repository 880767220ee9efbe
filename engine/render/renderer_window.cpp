// The window side of the renderer: its size in points and in pixels.
#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/render/renderer.h"

namespace engine {

Vec2 Renderer::DrawableSize() const {
    // Asked of the window, not taken from the last frame: a resize may have
    // come in the same batch of events as the pointer.
    if (options.headless || !window) return OutputSize();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Renderer::WindowToOutput(float x, float y) const {
    // Mouse positions come in window points; on a high-DPI screen the
    // drawable has more pixels than that, and cameras work in the latter.
    int ww = 1, wh = 1;
    if (window) SDL_GetWindowSize(static_cast<SDL_Window*>(window), &ww, &wh);
    Vec2 out = DrawableSize();
    return {x * out.x / static_cast<float>(std::max(ww, 1)), y * out.y / static_cast<float>(std::max(wh, 1))};
}

}  // namespace engine
