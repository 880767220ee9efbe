/*
 * Links two bodies with a Box2D revolute joint. A new anchor remakes the joint through Relink, so
 * the present angle becomes the new zero, while limits go straight to the live joint and leave its
 * zero alone. CreateJoint reads the fields, so values set while there is no joint count once one
 * is made.
 */
#include "engine/physics/hinge_joint_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

void HingeJoint2D::SetAnchor(Vec2 value) {
    anchor = value;
    Relink();
}

void HingeJoint2D::SetConnectedAnchor(Vec2 value) {
    connectedAnchor = value;
    // Otherwise CreateJoint would overwrite the value just set with the place of `anchor`.
    autoConfigureConnectedAnchor = false;
    Relink();
}

void HingeJoint2D::SetUseLimits(bool value) {
    useLimits = value;
    if (joint) static_cast<b2RevoluteJoint*>(joint)->EnableLimit(value);
}

void HingeJoint2D::SetLimits(float lowerDegrees, float upperDegrees) {
    lowerAngle = lowerDegrees;
    upperAngle = upperDegrees;
    // Box2D needs lower <= upper, so 45 and -30 are passed as -30 and 45; the fields keep the
    // caller's order.
    if (joint)
        static_cast<b2RevoluteJoint*>(joint)->SetLimits(std::min(lowerDegrees, upperDegrees) * kDegToRad,
                                                        std::max(lowerDegrees, upperDegrees) * kDegToRad);
}

float HingeJoint2D::JointAngle() const {
    return joint ? static_cast<const b2RevoluteJoint*>(joint)->GetJointAngle() * kRadToDeg : 0;
}

b2Joint* HingeJoint2D::CreateJoint(b2World& world, const Bodies& bodies) {
    const Rigidbody2D* other = bodies.connectedRigidbody;
    Vec2 worldAnchor = transform().TransformPoint(anchor);
    Vec2 connectedWorld;
    if (autoConfigureConnectedAnchor) {
        connectedWorld = worldAnchor;
        // This is in the other object's local space, scale included, whereas BodyPoint below gives
        // Box2D coordinates without scale.
        connectedAnchor = other ? other->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
    } else {
        connectedWorld = other ? other->transform().TransformPoint(connectedAnchor) : connectedAnchor;
    }
    b2RevoluteJointDef def;
    def.bodyA = bodies.connected;
    def.bodyB = bodies.own;
    def.localAnchorA = ToB2(BodyPoint(other, connectedWorld));
    def.localAnchorB = ToB2(BodyPoint(bodies.ownRigidbody, worldAnchor));
    def.referenceAngle = (BodyAngle(bodies.ownRigidbody) - BodyAngle(other)) * kDegToRad;
    def.enableLimit = useLimits;
    def.lowerAngle = std::min(lowerAngle, upperAngle) * kDegToRad;
    def.upperAngle = std::max(lowerAngle, upperAngle) * kDegToRad;
    def.collideConnected = enableCollision;
    return world.CreateJoint(&def);
}

}  // namespace engine
