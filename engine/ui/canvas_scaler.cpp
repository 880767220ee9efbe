/*
 * Computes a canvas's scale by blending the width and height ratios as powers of two.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float CanvasScaler::ScaleFactor(Vec2 screen) const {
    // Written as negated comparisons so that NaN sizes also return 1.
    if (!(screen.x > 0) || !(screen.y > 0) || !(referenceResolution.x > 0) || !(referenceResolution.y > 0))
        return 1;
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    if (std::isnan(matchWidthOrHeight)) m = 0;
    float byWidth = std::log2(screen.x / referenceResolution.x);
    float byHeight = std::log2(screen.y / referenceResolution.y);
    // Ratios of 4 and 1 matched halfway give 2, not their average of 2.5.
    return std::exp2(byWidth + (byHeight - byWidth) * m);
}

}  // namespace engine::ui
