#pragma once
// Holds the body rigidly to the connected body (or to the world) as they
// were placed when the joint was made.
#include "engine/core/math.h"
#include "engine/physics/joint_2d.h"

namespace engine {

class FixedJoint2D final : public Joint2D {
  public:
    Vec2 anchor;  // in this object's local space; where the weld holds

    void SetAnchor(Vec2 value);

  protected:
    b2Joint* CreateJoint(b2World& world, const Bodies& bodies) override;
};

}  // namespace engine
