#pragma once
// Base of every component that draws in colour (sprites, shapes, particles):
// where it sorts, and its place in the renderer's list while it is active and
// enabled. Subclasses that override OnEnable or OnDisable call these too.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace engine {

class FrameBuilder;

class Drawable : public Component {
  public:
    int sortingOrder = 0;  // higher draws on top within a sorting layer

    const std::string& SortingLayer() const { return sortingLayer; }
    // A name from render.json; an unknown one is warned about and drawn as "Default".
    void SetSortingLayer(std::string name);

    void OnEnable() override;
    void OnDisable() override;

    // Adds this frame's geometry. Called only while active and enabled.
    virtual void Draw(FrameBuilder& frame) = 0;

  private:
    friend class Renderer;
    std::string sortingLayer = "Default";
    int layerIndex = -1;  // position in the renderer's layers; -1 until resolved
    uint64_t serial = 0;  // order of first registration, which breaks ties
    int slot = -1;        // index in the renderer's list, -1 when not in it
};

}  // namespace engine
