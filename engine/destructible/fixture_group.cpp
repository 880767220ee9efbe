/*
 * Collects the active fixtures whose nearest sprite is the one on this object, and tells whether
 * one still holds.
 */
#include "engine/destructible/fixture_group.h"

#include "engine/core/game_object.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/fixture.h"

namespace engine {

std::vector<Fixture*> FixtureGroup::Fixtures() const {
    // Null without a sprite here, which then matches just the fixtures that find no sprite either.
    const DestructibleSprite* own = GetComponent<DestructibleSprite>();
    std::vector<Fixture*> out;
    for (Fixture* f : gameObject().GetComponentsInChildren<Fixture>())
        if (f->IsActiveAndEnabled() && f->Sprite() == own) out.push_back(f);
    return out;
}

bool FixtureGroup::AnyAttached() const {
    for (Fixture* f : Fixtures())
        if (f->Attached()) return true;
    return false;
}

}  // namespace engine
