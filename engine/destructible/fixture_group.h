#pragma once
// Marks the fixtures of one object: the object is held by them, so level
// code that frees bodies leaves it to the kit (which frees it when no
// fixture holds it any more). A piece cut off the object carries a group of
// its own when it takes fixtures along.
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Fixture;

class FixtureGroup final : public Component {
  public:
    // Active fixtures on this object or below it that belong to the same
    // destructible sprite as the object (none of another sprite below it).
    std::vector<Fixture*> Fixtures() const;
    bool AnyAttached() const;
};

}  // namespace engine
