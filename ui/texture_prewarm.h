#pragma once
// On the loading screen, has every picture of the game drawn into a small
// texture on the renderer's worker threads, kept for the whole run: the
// first time a map or a popup shows a picture, it then has a stand-in to
// draw with while the worker draws the size the frame asks for, and no
// frame after loading draws an SVG on the main thread. Nothing without GL.
#include <string>

#include "engine/core/component.h"

class TexturePrewarm : public engine::Component {
  public:
    // The folder under the content root whose pictures are drawn.
    std::string folder = "sprites";
    // Of each picture's natural size on the output (0-1].
    float scale = 0.25f;

    void Start() override;
    // How many pictures it asked for (0 without GL).
    size_t Asked() const { return asked; }

  private:
    size_t asked = 0;
};
