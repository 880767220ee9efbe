#include "engine/physics/joint_2d.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

void Joint2D::Awake() {
    // A reference to a destroyed body reads null just like one never set, so this flag remembers
    // that a body was asked for.
    if (connectedBody.Get()) wantsBody = true;
}

void Joint2D::OnEnable() {
    if (!physics) physics = world().GetSubsystem<PhysicsWorld>();
    if (!physics) {
        log::Warning("{} takes no part in physics: its world has no PhysicsWorld", DescribeForLog());
        return;
    }
    physics->AddJoint(*this);
    TryLink();
}

void Joint2D::OnDisable() {
    if (!registered) return;
    Unlink();
    physics->RemoveJoint(*this);
}

Rigidbody2D* Joint2D::AttachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::SetConnectedBody(Ref<Rigidbody2D> body) {
    connectedBody = body;
    wantsBody = connectedBody.Get() != nullptr;
    Relink();
}

void Joint2D::SetEnableCollision(bool value) {
    enableCollision = value;
    Relink();
}

void Joint2D::Relink() {
    if (!registered) return;
    Unlink();
    TryLink();
}

void Joint2D::TryLink() {
    if (!registered || joint) return;
    Rigidbody2D* own = GetComponent<Rigidbody2D>();
    if (!own) {
        // Both errors below share this flag, so repeated tries do not fill the log.
        if (!reportedMissingBody) log::Error("{} needs a Rigidbody2D on its own object", DescribeForLog());
        reportedMissingBody = true;
        return;
    }
    // Not an error: the rigidbody may get its body later.
    if (!own->body) return;
    Bodies bodies;
    bodies.own = own->body;
    bodies.ownRigidbody = own;
    // The ground body stands in for the world unless a connected body replaces it below.
    bodies.connected = physics->Ground();
    if (UsesConnectedBody()) {
        Rigidbody2D* other = connectedBody.Get();
        if (other) wantsBody = true;
        if (!other && wantsBody) return;  // it was destroyed: no falling back to the world
        if (other) {
            if (other == own || (other->physics && other->physics != physics)) {
                if (!reportedMissingBody)
                    log::Error("{} cannot link to {}: it is its own body or lives in another world",
                               DescribeForLog(), other->DescribeForLog());
                reportedMissingBody = true;
                return;
            }
            if (!other->body) return;  // waits for it
            bodies.connected = other->body;
            bodies.connectedRigidbody = other;
        }
    }
    joint = CreateJoint(*physics->b2, bodies);
    if (joint) joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

void Joint2D::Unlink() {
    if (!joint) return;
    physics->b2->DestroyJoint(joint);
    joint = nullptr;
}

Vec2 Joint2D::BodyPoint(const Rigidbody2D* body, Vec2 world) {
    if (!body) return world;
    const Transform& t = body->transform();
    // Takes out position and rotation but not scale, which Box2D bodies lack. For a body at (3, 0)
    // turned by 90 degrees, the world point (3, 2) becomes (2, 0).
    return PoseMatrix(t.Position().xy(), t.Rotation()).Inverse().Apply(world);
}

float Joint2D::BodyAngle(const Rigidbody2D* body) { return body ? body->transform().Rotation() : 0; }

b2Joint* Joint2D::CreatePinJoint(b2World& world, const Bodies& bodies, Vec2 pin) const {
    b2RevoluteJointDef def;
    def.bodyA = bodies.connected;
    def.bodyB = bodies.own;
    def.localAnchorA = ToB2(BodyPoint(bodies.connectedRigidbody, pin));
    def.localAnchorB = ToB2(BodyPoint(bodies.ownRigidbody, pin));
    def.referenceAngle = (BodyAngle(bodies.ownRigidbody) - BodyAngle(bodies.connectedRigidbody)) * kDegToRad;
    def.collideConnected = enableCollision;
    return world.CreateJoint(&def);
}

}  // namespace engine
