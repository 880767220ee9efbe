#pragma once
// Stretches the background so it exactly covers the camera view, whatever
// the screen's shape (its aspect ratio is not kept).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_renderer.h"

class BGScaler : public engine::Component {
  public:
    float curWid = 0, curHei = 0;
    engine::Ref<engine::GameObject> tr;  // its depth scale is kept
    engine::Ref<engine::SpriteRenderer> sp;

    void Start() override { CheckScale(); }
    void CheckScale();
};
