#pragma once
// Easing curves for tweens: each maps progress 0..1 to an eased 0..1
// (OutBack overshoots on the way). Every curve starts at exactly 0 and ends at
// exactly 1, so a finished tween lands on its end value.
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

float ApplyEase(Ease ease, float progress);

}  // namespace engine
