/*
 * Tests whether a pin still lies on solid pixels and passes the result on to joints. Enabling or
 * disabling merely queues the sprite, whose next flush checks its active fixtures.
 */
#include "engine/destructible/fixture.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/fixture_joint.h"

namespace engine {

Vec2 Fixture::PinPosition() const { return transform().TransformPoint(offset); }

DestructibleSprite* Fixture::Sprite() const {
    return gameObject().GetComponentInParent<DestructibleSprite>();
}

void Fixture::OnEnable() {
    // Its sprite looks at its fixtures again at the next flush.
    if (DestructibleSprite* s = Sprite()) s->MarkPending();
}

void Fixture::OnDisable() {
    if (DestructibleSprite* s = Sprite()) s->MarkPending();
}

void Fixture::Check(const DestructibleSprite& owner) {
    if (!detached && !owner.IsOpaqueAt(PinPosition())) {
        // Set before the callback, so code in it already sees the fixture detached.
        detached = true;
        if (onDetached) onDetached(*this);
    }
    TellJoints();
}

void Fixture::TellJoints() {
    joints.erase(std::remove_if(joints.begin(), joints.end(), [](const Ref<FixtureJoint>& j) { return !j; }),
                 joints.end());
    // Loops over a copy, so changes to the list during Follow cannot invalidate the iteration.
    for (auto& j : std::vector<Ref<FixtureJoint>>(joints))
        if (FixtureJoint* joint = j.Get()) joint->Follow();
}

}  // namespace engine
