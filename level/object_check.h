#pragma once
// A sensor of a physical map: fires when a target reaches it (and judges the
// level), or lets falling objects through when it is only a bumper.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Animator;
class Collider2D;
struct Collision2D;
}  // namespace engine

class ObjectCheck : public engine::Component {
  public:
    bool active = false;
    engine::Ref<engine::Animator> anim;
    std::vector<engine::Ref<engine::GameObject>> breakingObjs;
    bool checkWinLoseObj = false;

    void ResetObject() { active = false; }
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

  private:
    void Fire();
    void ThrowBreakingObjects();
};
