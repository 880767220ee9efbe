#pragma once
// An object held in place until what holds it is cut away (or the level
// controller releases it).
#include "engine/core/component.h"

namespace engine {
class Collider2D;
}

class ObjectMove : public engine::Component {
  public:
    bool ForceActive = false;
    bool active = false;

    void ResetObject() { active = false; }
    void ActiveCap();
    void OnTriggerExit2D(engine::Collider2D& other) override;
};
