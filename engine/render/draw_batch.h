#pragma once
// What the GPU is given: vertices, and the runs of indices drawn in one
// call with one texture and one mask state.
#include <cstdint>

#include "engine/render/mask_interaction.h"

namespace engine {

struct Vertex {
    float x = 0, y = 0;  // world units
    float u = 0, v = 0;
    uint8_t r = 0, g = 0, b = 0, a = 0;  // premultiplied; for masks, a is the alpha cutoff
};

struct DrawBatch {
    uint32_t texture = 0;
    bool mask = false;     // writes the stencil, not colour
    bool clipped = false;  // a mask drawn only inside the stencil's redrawn box
    bool overlay = false;  // drawn in output pixels, after the world
    MaskInteraction interaction = MaskInteraction::None;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

}  // namespace engine
