/*
 * Welds two bodies with a Box2D joint; a new anchor remakes the joint, which then holds the poses
 * of that moment.
 */
#include "engine/physics/fixed_joint_2d.h"

#include "engine/core/game_object.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

void FixedJoint2D::SetAnchor(Vec2 value) {
    anchor = value;
    Relink();
}

b2Joint* FixedJoint2D::CreateJoint(b2World& world, const Bodies& bodies) {
    Vec2 worldAnchor = transform().TransformPoint(anchor);
    b2WeldJointDef def;
    def.bodyA = bodies.connected;
    def.bodyB = bodies.own;
    def.localAnchorA = ToB2(BodyPoint(bodies.connectedRigidbody, worldAnchor));
    def.localAnchorB = ToB2(BodyPoint(bodies.ownRigidbody, worldAnchor));
    // Box2D measures B's angle against A's: own 30 and connected 10 degrees give 20, which the
    // weld then keeps.
    def.referenceAngle = (BodyAngle(bodies.ownRigidbody) - BodyAngle(bodies.connectedRigidbody)) * kDegToRad;
    def.stiffness = 0;  // rigid
    def.damping = 0;
    def.collideConnected = enableCollision;
    return world.CreateJoint(&def);
}

}  // namespace engine
