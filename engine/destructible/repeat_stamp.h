#pragma once
// The stamp the erase tool repeats along a stroke: cuts its hole shape at a
// world point into every destructible sprite of its layers under that point.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/destructible/alpha_bitmap.h"

namespace engine {

enum class StampShape { Circle, Image };

class RepeatStamp final : public Component {
  public:
    StampShape shape = StampShape::Circle;
    float radius = 0.3f;  // world units, for a circle
    // For an image: a sprite whose alpha is the hole, `size` world units
    // across, turned by `angle` degrees, centred on the stamped point.
    std::string image;
    Vec2 size{0.6f, 0.6f};
    float angle = 0;
    // Layers of the sprites it cuts (bit n: layer n).
    uint32_t layers = 0xFFFFFFFFu;

    // Uses this alpha as the image instead of reading `image`.
    void SetImage(AlphaBitmap alpha);
    // How many sprites it changed.
    int Stamp(Vec2 worldPoint);

  private:
    bool LoadImage();
    AlphaBitmap imageAlpha;
    bool imageGiven = false;
    std::string loadedPath;  // what imageAlpha was read from, or failed to be
    bool imageFailed = false;
};

}  // namespace engine
