/*
 * Keeps a hinge attached to whichever body carries the fixture's piece. While enabled, the joint
 * is listed in its fixture, whose checks call Follow; that relinks only when the body or the hold
 * has changed.
 */
#include "engine/destructible/fixture_joint.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/fixture.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

void FixtureJoint::SetFixture(Ref<Fixture> value) {
    // Must run before fixture changes: it compares registeredWith with the current fixture, and
    // would otherwise leave this joint in the old one's list.
    StopListening();
    fixture = value;
    if (IsActiveAndEnabled()) {
        Listen();
        Follow();
    }
}

Fixture* FixtureJoint::ConnectedFixture() const {
    Fixture* f = fixture.Get();
    return f && f->Attached() ? f : nullptr;
}

void FixtureJoint::Listen() {
    if (Fixture* f = fixture.Get()) {
        f->joints.emplace_back(this);
        registeredWith = f;
    }
}

void FixtureJoint::StopListening() {
    // The fixture may be gone already; then so is its list.
    if (registeredWith && fixture.Get() == registeredWith) {
        auto& list = registeredWith->joints;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const Ref<FixtureJoint>& j) { return j.Get() == this; }),
                   list.end());
    }
    registeredWith = nullptr;
}

void FixtureJoint::OnEnable() {
    Listen();
    Follow();
    Joint2D::OnEnable();
}

void FixtureJoint::OnDisable() {
    StopListening();
    Joint2D::OnDisable();
}

void FixtureJoint::Follow() {
    Fixture* f = ConnectedFixture();
    Rigidbody2D* target = nullptr;
    if (f) {
        const GameObject& holder = f->Sprite() ? f->Sprite()->gameObject() : f->gameObject();
        target = holder.GetComponentInParent<Rigidbody2D>();
        // An inactive body counts as none.
        if (target && !target->IsActiveAndEnabled()) target = nullptr;
    }
    if (connectedBody.Get() != target) {
        SetConnectedBody(target);
    } else if (IsLinked() != (f != nullptr)) {
        // The body alone cannot tell: for a piece without one, target is null both before and
        // after the fixture lets go.
        Relink();
    }
}

b2Joint* FixtureJoint::CreateJoint(b2World& world, const Bodies& bodies) {
    const Fixture* f = ConnectedFixture();
    // Without an attached fixture no joint is made, which is how a relink lets go.
    if (!f) return nullptr;
    return CreatePinJoint(world, bodies, f->PinPosition());
}

}  // namespace engine
