#pragma once
// Corner markers: each switches itself off when the eraser passes; the first
// group fully passed switches the other group off.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
}  // namespace engine

class CheckCorners : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> cornersCheck;
    std::vector<engine::Ref<engine::GameObject>> otherCorners;

    void CheckCorner();
};

class CornerObj : public engine::Component {
  public:
    engine::Ref<CheckCorners> check;
    engine::Ref<engine::BoxCollider2D> box;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
