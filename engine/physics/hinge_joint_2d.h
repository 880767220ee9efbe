#pragma once
// Lets the body turn about a point shared with the connected body (or a
// fixed point in the world), optionally within angle limits.
#include "engine/core/math.h"
#include "engine/physics/joint_2d.h"

namespace engine {

class HingeJoint2D final : public Joint2D {
  public:
    Vec2 anchor;           // in this object's local space
    Vec2 connectedAnchor;  // in the connected object's local space, or world space when linked to the world
    // Places connectedAnchor where anchor is when the joint is made, so the
    // bodies keep their current places.
    bool autoConfigureConnectedAnchor = true;
    bool useLimits = false;
    // Degrees, relative to the bodies' angle when the joint was made.
    float lowerAngle = 0;
    float upperAngle = 0;

    void SetAnchor(Vec2 value);
    void SetConnectedAnchor(Vec2 value);
    void SetUseLimits(bool value);
    void SetLimits(float lowerDegrees, float upperDegrees);
    // Degrees turned since the joint was made; 0 while unlinked.
    float JointAngle() const;

  protected:
    b2Joint* CreateJoint(b2World& world, const Bodies& bodies) override;
};

}  // namespace engine
