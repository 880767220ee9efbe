#pragma once
// Sizes a box collider to its sprite, a hair larger so that touching edges count.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/sprite_renderer.h"

class ColliderFixing : public engine::Component {
  public:
    engine::Ref<engine::BoxCollider2D> box;
    engine::Ref<engine::SpriteRenderer> parent;

    void Start() override;
};
