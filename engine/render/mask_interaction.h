#pragma once
// How a sprite meets the masks on screen. Every mask on screen counts for
// every sprite that asks; there are no per-group ranges.
#include <cstdint>

namespace engine {

enum class MaskInteraction : uint8_t {
    None,                // drawn everywhere, masks or not
    VisibleInsideMask,   // drawn only where some mask lies (the picture under the drawing)
    VisibleOutsideMask,  // drawn only where no mask lies (the drawing being rubbed out)
};

}  // namespace engine
