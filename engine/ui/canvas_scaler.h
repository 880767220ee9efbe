#pragma once
// Scales a canvas so a layout made for the reference resolution fits the
// screen: by the width's ratio (matchWidthOrHeight 0), by the height's (1),
// or in between, interpolated in log space so that matching halfway on a
// screen twice as wide and equally tall scales by the square root of 2.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class CanvasScaler : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0: width, 1: height; clamped to [0, 1]

    // Output pixels per canvas unit on a screen of this size (1 for a bad size).
    float ScaleFactor(Vec2 screenPixels) const;
};

}  // namespace engine::ui
