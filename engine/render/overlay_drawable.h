#pragma once
// Base of components drawn over the whole world, after every world drawable,
// in output pixels (origin bottom left, y up): the UI's canvases. A higher
// sortingOrder draws on top; equal orders draw in the order they were first
// enabled. Overlays draw even when there is no camera, so a loading screen
// made only of UI still shows.
//
// An overlay that paints every output pixel opaque (a full-screen ad's card
// over its backdrop) says so with coversScreen: while it is up the renderer
// draws nothing it would hide (the world, the masks' stencil work, the
// overlays beneath it), and the stencil keeps what it held, so the first
// frame after it goes draws the world as the frame before it came.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class FrameBuilder;

class OverlayDrawable : public Component {
  public:
    int sortingOrder = 0;
    // Every output pixel it draws is opaque and it draws them all. A promise
    // the owner makes: nothing under it shows while it is up.
    bool coversScreen = false;

    void OnEnable() override;
    void OnDisable() override;

    // Adds this frame's geometry, in output pixels. Called only while active
    // and enabled, with the frame already switched to the overlay pass.
    virtual void DrawOverlay(FrameBuilder& frame, Vec2 outputSize) = 0;

  private:
    friend class Renderer;
    uint64_t serial = 0;  // order of first registration, which breaks ties
    int slot = -1;        // index in the renderer's list, -1 when not in it
};

}  // namespace engine
