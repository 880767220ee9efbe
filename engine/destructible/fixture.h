#pragma once
// Pins the piece of a destructible sprite it lies on to the world: while
// the pin is on solid pixels, that piece stays static. Once a cut takes the
// pixels under the pin away, the fixture lets go for good, and a piece no
// fixture holds any more is free to fall.
//
// Put a fixture on a child of the sprite's object so that it moves with the
// piece its pin ends up on when the sprite splits; one on the sprite's own
// object stays there and lets go when its pin leaves that piece.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class DestructibleSprite;
class FixtureJoint;

class Fixture final : public Component {
  public:
    Vec2 offset;  // the pin, in this object's local space

    Vec2 PinPosition() const;
    // The sprite on this object or the nearest ancestor; null for none (a
    // fixture without a sprite holds nothing and is never cut off).
    DestructibleSprite* Sprite() const;
    bool Attached() const { return !detached; }
    // Called once, when a cut takes the pin's pixels away.
    std::function<void(Fixture&)> onDetached;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class DestructibleSprite;
    friend class FixtureJoint;

    // Lets go when the pin is no longer on the sprite's solid pixels.
    void Check(const DestructibleSprite& owner);
    // The joints holding on to this fixture follow its piece or let go.
    void TellJoints();

    bool detached = false;
    std::vector<Ref<FixtureJoint>> joints;
};

}  // namespace engine
