#pragma once
// A push zone: a target entering it gets a horizontal velocity.
#include "engine/core/component.h"

namespace engine {
class Collider2D;
}

class Pushing : public engine::Component {
  public:
    bool left = false;
    float force = 0;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
