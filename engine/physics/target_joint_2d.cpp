#include "engine/physics/target_joint_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

void TargetJoint2D::SetAnchor(Vec2 value) {
    anchor = value;
    Relink();
}

void TargetJoint2D::SetTarget(Vec2 value) {
    target = value;
    if (joint) static_cast<b2MouseJoint*>(joint)->SetTarget(ToB2(value));
}

void TargetJoint2D::SetMaxForce(float value) {
    maxForce = value;
    if (joint) static_cast<b2MouseJoint*>(joint)->SetMaxForce(std::max(0.0f, value));
}

void TargetJoint2D::SetFrequency(float value) {
    frequency = value;
    BeforeStep();
}

void TargetJoint2D::SetDampingRatio(float value) {
    dampingRatio = value;
    BeforeStep();
}

void TargetJoint2D::BeforeStep() {
    if (!joint) return;
    // Box2D's spring is in N/m and depends on the mass, which changes as
    // colliders come and go; the game thinks in hertz.
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, std::max(0.0f, frequency), std::max(0.0f, dampingRatio),
                      joint->GetBodyA(), joint->GetBodyB());
    auto* mouse = static_cast<b2MouseJoint*>(joint);
    mouse->SetStiffness(stiffness);
    mouse->SetDamping(damping);
}

b2Joint* TargetJoint2D::CreateJoint(b2World& world, const Bodies& bodies) {
    // Box2D takes the anchor as the point of the body under the first target.
    Vec2 local = BodyPoint(bodies.ownRigidbody, transform().TransformPoint(anchor));
    b2MouseJointDef def;
    def.bodyA = bodies.connected;
    def.bodyB = bodies.own;
    def.target = bodies.own->GetWorldPoint(ToB2(local));
    def.maxForce = std::max(0.0f, maxForce);
    b2LinearStiffness(def.stiffness, def.damping, std::max(0.0f, frequency), std::max(0.0f, dampingRatio),
                      bodies.connected, bodies.own);
    auto* mouse = static_cast<b2MouseJoint*>(world.CreateJoint(&def));
    mouse->SetTarget(ToB2(target));
    return mouse;
}

}  // namespace engine
