/*
 * Maps linear progress from 0 to 1 onto an easing curve, with no state between calls.
 */
#include "engine/anim/ease.h"

#include <cmath>

namespace engine {

float ApplyEase(Ease ease, float t) {
    // Input outside the range is pinned to the end values, so the formulas only see t strictly
    // between 0 and 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float kHalfPi = 1.57079632679489661923f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(t * 2 * kHalfPi);
        case Ease::OutBack: {
            // The usual 10% overshoot.
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            // u runs from -1 to 0; at -1 the sum is 1 - 2.70158 + 1.70158 = 0.
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

}  // namespace engine
