#pragma once
// An editing aid: strips the polygon colliders off an object and everything
// below it. Nothing in the game calls it.
#include "engine/core/component.h"

class ChangeThings : public engine::Component {
  public:
    void ChangeV3();
};
