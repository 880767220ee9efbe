#pragma once
// Shrinks an object that was laid out for the 9:16 reference screen so it
// still fits on screens of another shape.
#include "engine/core/component.h"
#include "engine/core/math.h"

class ObjScaler : public engine::Component {
  public:
    // The last one created.
    static ObjScaler* scaler;

    float baseWidth = 1080, baseHeight = 1920;
    float ratio = 0;  // kept for the scene files; not used
    float ratio1 = 0, ratio2 = 0;
    engine::Vec3 currentScale = engine::Vec3::One();  // the scale on the reference screen
    float curWid = 0, curHei = 0;

    void Awake() override {
        scaler = this;
        CheckScale();
    }
    void OnDestroy() override {
        if (scaler == this) scaler = nullptr;
    }
    void CheckScale();
};
