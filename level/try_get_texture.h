#pragma once
// A placeholder the level art keeps: it names two renderers and does nothing.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"

class TryGetTexture : public engine::Component {
  public:
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<engine::ShapeRenderer> sp;

    void copy() {}
};
