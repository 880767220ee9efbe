#pragma once
// Pulls a point of the body towards a target in the world like a spring (a
// finger dragging a piece). The target may be moved every frame.
#include "engine/core/math.h"
#include "engine/physics/joint_2d.h"

namespace engine {

class TargetJoint2D final : public Joint2D {
  public:
    Vec2 anchor;             // in this object's local space
    Vec2 target;             // in world space
    float maxForce = 1000;   // newtons
    float frequency = 5;     // of the spring, in hertz
    float dampingRatio = 1;  // 1 arrives without overshoot

    void SetAnchor(Vec2 value);
    void SetTarget(Vec2 value);
    void SetMaxForce(float value);
    void SetFrequency(float value);
    void SetDampingRatio(float value);

  protected:
    b2Joint* CreateJoint(b2World& world, const Bodies& bodies) override;
    bool UsesConnectedBody() const override { return false; }
    void BeforeStep() override;
};

}  // namespace engine
