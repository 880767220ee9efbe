#pragma once
// Keeps a fixed joint attached to the body a hinge holds, after cutting may
// have replaced that body.
#include "engine/core/component.h"

namespace engine {
class FixedJoint2D;
class HingeJoint2D;
}  // namespace engine

class CheckObjectConnect : public engine::Component {
  public:
    engine::Ref<engine::HingeJoint2D> objCheck;
    engine::Ref<engine::FixedJoint2D> thisObj;

    void CheckJoint();
};
