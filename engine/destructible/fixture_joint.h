#pragma once
// Hangs this object's body on a fixture: a hinge at the fixture's pin
// between this object's Rigidbody2D and the body of the piece the fixture
// lies on (the world when that piece has none). When the sprite splits, the
// joint follows the piece its fixture moved to; when the fixture is cut off,
// the joint lets go and reports no fixture any more.
#include "engine/core/ref.h"
#include "engine/physics/joint_2d.h"

namespace engine {

class Fixture;

class FixtureJoint final : public Joint2D {
  public:
    // Set by templates before Awake; at run time use SetFixture.
    Ref<Fixture> fixture;

    void SetFixture(Ref<Fixture> value);
    // The fixture this joint holds on to; null once it was cut off or is gone.
    Fixture* ConnectedFixture() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    b2Joint* CreateJoint(b2World& world, const Bodies& bodies) override;

  private:
    friend class Fixture;

    // Links to the body of the piece the fixture lies on now.
    void Follow();
    void Listen();
    void StopListening();
    Fixture* registeredWith = nullptr;
};

}  // namespace engine
