#pragma once
// Tells the UI canvas whether to scale by width or by height, once, when it
// is created: on a screen at least as tall (relative to the 9:16 reference)
// as it is wide the UI scales by width, otherwise by height, so the
// layout always fits the screen's narrower way.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_scaler.h"

class ScalerUI : public engine::Component {
  public:
    float baseWidth = 1080, baseHeight = 1920;
    float ratio = 0;  // the match chosen: 0 by width, 1 by height
    engine::Ref<engine::ui::CanvasScaler> scaler;
    float curWid = 0, curHei = 0;

    void Awake() override { CheckScale(); }
    void CheckScale();

    // The match for a screen whose width and height are w and h times the
    // reference's.
    static float MatchFor(float w, float h);
};
