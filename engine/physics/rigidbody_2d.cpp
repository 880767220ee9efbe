/*
 * Ties one Box2D body to one object's transform, from enable to disable. Before a step, a
 * transform that game code changed is copied into the body and queued forces are applied; after
 * it, frozen axes are put back and a moved pose is written to the transform. Two remembered poses,
 * the object's and the body's, tell a game-code move from the body's own write. Setters store
 * their value even without a body, and CreateBody reads it later.
 */
#include "engine/physics/rigidbody_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

b2BodyType BodyTypeToB2(BodyType type) {
    switch (type) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace

// Without a PhysicsWorld the component stays enabled but bodyless, which is why the methods below
// test body first.
void Rigidbody2D::OnEnable() {
    if (!physics) physics = world().GetSubsystem<PhysicsWorld>();
    if (!physics) {
        log::Warning("{} takes no part in physics: its world has no PhysicsWorld", DescribeForLog());
        return;
    }
    CreateBody();
}

void Rigidbody2D::OnDisable() { DestroyBody(); }

void Rigidbody2D::CreateBody() {
    if (body) return;
    const Transform& t = transform();
    Vec2 position = t.Position().xy();
    float rotation = t.Rotation();
    b2BodyDef def;
    def.type = BodyTypeToB2(bodyType);
    def.position = ToB2(position);
    def.angle = rotation * kDegToRad;
    def.gravityScale = gravityScale;
    // Negative drag would speed the body up, so it counts as zero here while the field keeps the
    // given value.
    def.linearDamping = std::max(0.0f, linearDrag);
    def.angularDamping = std::max(0.0f, angularDrag);
    def.fixedRotation = HasConstraint(constraints, RigidbodyConstraints2D::FreezeRotation);
    def.enabled = simulated;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body = physics->CreateBody(def);
    // The remembered poses start equal to the body's, so an object nobody moves causes no push and
    // no write at the first step.
    writtenPosition = position;
    writtenRotation = rotation;
    bodyPosition = position;
    bodyAngle = def.angle;
    pinned = position;
    placeMoved = false;
    physics->AddBody(*this);

    // Colliders enabled before this component (on this object or below it)
    // sit on static bodies of their own until now. Walked in place rather
    // than gathered into a list: a body is made each time its object shows,
    // which may be every stroke.
    auto takeOver = [this](auto& self, const GameObject& object) -> void {
        // Everything below an inactive object is inactive too, so the whole branch is skipped.
        if (!object.ActiveInHierarchy()) return;
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            auto* c = dynamic_cast<Collider2D*>(object.ComponentAt(i));
            // Colliders already on this body are left alone, and so are those that belong to
            // another rigidbody further down.
            if (c && !c->DestroyPending() && c->registered && c->body != body &&
                c->AttachedRigidbody() == this)
                c->Rebuild();
        }
        for (size_t i = 0; i < object.ChildCount(); ++i) self(self, *object.Child(i));
    };
    takeOver(takeOver, gameObject());
    // Comes last, so waiting joints attach to a body that already has its colliders.
    physics->BodyCreated(*this);
}

void Rigidbody2D::DestroyBody() {
    if (!body) return;
    std::vector<Collider2D*> riding;
    // The loop runs over a detached list, so Orphan cannot disturb it by changing colliders.
    riding.swap(colliders);
    for (Collider2D* c : riding) c->Orphan();
    // The list goes back, emptied, so the next body fills it without allocating.
    riding.clear();
    if (colliders.empty()) colliders.swap(riding);
    // Must precede the body's destruction: Box2D destroys attached joints along with a body, which
    // would leave their owners with dangling pointers.
    physics->BodyDestroying(*this);
    physics->RemoveBody(*this);
    physics->DestroyBody(body);
    body = nullptr;
    pendingForce = pendingImpulse = {};
    pendingTorque = pendingAngularImpulse = 0;
}

// Reads the pose back instead of keeping the values just set, because the conversion through
// parents can round them and SyncFromTransform compares exactly.
void Rigidbody2D::RememberWrittenPose() {
    const Transform& t = transform();
    writtenPosition = t.Position().xy();
    writtenRotation = t.Rotation();
}

// Needs a body; BeforeStep checks for one first.
void Rigidbody2D::SyncFromTransform() {
    placeMoved = false;
    const Transform& t = transform();
    Vec2 position = t.Position().xy();
    float rotation = t.Rotation();
    if (position == writtenPosition && rotation == writtenRotation) return;
    // Game code moved the object: the body jumps there.
    WakeTouching(*body);
    body->SetTransform(ToB2(position), rotation * kDegToRad);
    // SetTransform does not wake a body, so a sleeping one would hang at its new place.
    body->SetAwake(true);
    writtenPosition = position;
    writtenRotation = rotation;
    bodyPosition = position;
    bodyAngle = rotation * kDegToRad;
    // Frozen axes are held at the new place from now on; otherwise AfterStep would pull the body
    // back.
    pinned = position;
}

// The order matters: velocity on frozen axes is cleared after the impulses. With X frozen, an
// impulse of (3, 4) on a resting 2 kg body gives (1.5, 2), then (0, 2). Queued forces act only
// inside the step, so AfterStep undoes their part.
void Rigidbody2D::BeforeStep() {
    if (!body) return;
    if (physics->Moved(placeMoved)) SyncFromTransform();
    if (pendingForce != Vec2{}) body->ApplyForceToCenter(ToB2(pendingForce), true);
    if (pendingImpulse != Vec2{}) body->ApplyLinearImpulseToCenter(ToB2(pendingImpulse), true);
    if (pendingTorque != 0) body->ApplyTorque(pendingTorque, true);
    if (pendingAngularImpulse != 0) body->ApplyAngularImpulse(pendingAngularImpulse, true);
    pendingForce = pendingImpulse = {};
    pendingTorque = pendingAngularImpulse = 0;

    bool freezeX = HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionX);
    bool freezeY = HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionY);
    if (freezeX || freezeY) {
        b2Vec2 v = body->GetLinearVelocity();
        if ((freezeX && v.x != 0) || (freezeY && v.y != 0)) {
            if (freezeX) v.x = 0;
            if (freezeY) v.y = 0;
            body->SetLinearVelocity(v);
        }
    }
}

void Rigidbody2D::AfterStep() {
    if (!body || body->GetType() == b2_staticBody) return;
    b2Vec2 position = body->GetPosition();
    float angle = body->GetAngle();

    // Box2D has no axis lock that leaves turning free, so the solver moves the
    // body freely and the frozen axes are put back after each step.
    bool freezeX = HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionX);
    bool freezeY = HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionY);
    if (freezeX || freezeY) {
        b2Vec2 held = position;
        if (freezeX) held.x = pinned.x;
        if (freezeY) held.y = pinned.y;
        if (held.x != position.x || held.y != position.y) {
            body->SetTransform(held, angle);
            position = held;
        }
        b2Vec2 v = body->GetLinearVelocity();
        if ((freezeX && v.x != 0) || (freezeY && v.y != 0)) {
            if (freezeX) v.x = 0;
            if (freezeY) v.y = 0;
            body->SetLinearVelocity(v);
        }
    }

    // Compared after the frozen axes are restored, so a body that was only pushed along them
    // counts as unmoved.
    if (FromB2(position) == bodyPosition && angle == bodyAngle) return;
    bodyPosition = FromB2(position);
    bodyAngle = angle;
    Transform& t = transform();
    // Physics knows only x and y; the object's own z is kept.
    t.SetPosition({bodyPosition, t.Position().z});
    t.SetRotation(angle * kRadToDeg);
    // Without this the next BeforeStep would take this write for a move by game code.
    RememberWrittenPose();
}

void Rigidbody2D::SetBodyType(BodyType value) {
    bodyType = value;
    if (!body) return;
    // Done first, while the contacts still exist: SetType destroys them.
    WakeTouching(*body);
    body->SetType(BodyTypeToB2(value));
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D value) {
    constraints = value;
    if (!body) return;
    body->SetFixedRotation(HasConstraint(value, RigidbodyConstraints2D::FreezeRotation));
    // Freezing holds the body where it is now: created at x = 0 and since moved to x = 5, it stays
    // at 5.
    pinned = FromB2(body->GetPosition());
}

void Rigidbody2D::SetGravityScale(float value) {
    gravityScale = value;
    if (!body) return;
    body->SetGravityScale(value);
    // Box2D applies no gravity to a sleeping body, so a new scale would go unnoticed.
    body->SetAwake(true);
}

void Rigidbody2D::SetLinearDrag(float value) {
    linearDrag = value;
    if (body) body->SetLinearDamping(std::max(0.0f, value));
}

void Rigidbody2D::SetAngularDrag(float value) {
    angularDrag = value;
    if (body) body->SetAngularDamping(std::max(0.0f, value));
}

void Rigidbody2D::SetSimulated(bool value) {
    simulated = value;
    if (!body) return;
    // Disabling destroys the contacts, so the touching bodies have to be found before it.
    if (!value) WakeTouching(*body);
    body->SetEnabled(value);
}

Vec2 Rigidbody2D::Velocity() const { return body ? FromB2(body->GetLinearVelocity()) : Vec2{}; }

// Without a body the value is lost, unlike the settings above.
void Rigidbody2D::SetVelocity(Vec2 value) {
    if (body) body->SetLinearVelocity(ToB2(value));
}

float Rigidbody2D::AngularVelocity() const { return body ? body->GetAngularVelocity() * kRadToDeg : 0; }

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (body) body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

// Calls add up until the next step: two forces of (0, 5) act as one of (0, 10).
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!body) return;
    (mode == ForceMode2D::Impulse ? pendingImpulse : pendingForce) += force;
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body) return;
    (mode == ForceMode2D::Impulse ? pendingAngularImpulse : pendingTorque) += torque;
}

float Rigidbody2D::Mass() const { return body ? body->GetMass() : 0; }

// After game code moves the object, this still gives the old place until the next sync.
Vec2 Rigidbody2D::Position() const {
    return body ? FromB2(body->GetPosition()) : transform().Position().xy();
}

float Rigidbody2D::Rotation() const { return body ? body->GetAngle() * kRadToDeg : transform().Rotation(); }

bool Rigidbody2D::IsSleeping() const { return !body || !body->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body) body->SetAwake(true);
}

// Box2D also zeroes the velocity here. Forces already queued remain and wake the body at the next
// step.
void Rigidbody2D::Sleep() {
    if (body) body->SetAwake(false);
}

}  // namespace engine
