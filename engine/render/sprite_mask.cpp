#include "engine/render/sprite_mask.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

Bounds2 SpriteMask::Bounds() const { return SpriteBounds(GetSprite(), transform()); }

void SpriteMask::OnEnable() {
    GetSprite();
    if (auto* renderer = world().GetSubsystem<Renderer>()) renderer->Register(*this);
}

void SpriteMask::OnDisable() {
    if (auto* renderer = world().GetSubsystem<Renderer>()) renderer->Unregister(*this);
}

}  // namespace engine
