#include "engine/render/sprite_mask.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

Bounds2 SpriteMask::Bounds() const { return SpriteBounds(GetSprite(), transform()); }

void SpriteMask::SetSprite(std::string path) {
    sprite.SetPath(std::move(path));
    if (slot >= 0 && registeredWith) registeredWith->MaskChanged(*this);
}

void SpriteMask::SetAlphaCutoff(float value) {
    alphaCutoff = value;
    if (slot >= 0 && registeredWith) registeredWith->MaskChanged(*this);
}

void SpriteMask::OnEnable() {
    // Called for its side effect: the sprite is read, and a bad file logged, now.
    GetSprite();
    if (auto* renderer = world().GetSubsystem<Renderer>()) renderer->Register(*this);
}

void SpriteMask::OnDisable() {
    // The renderer it registered with, not looked up again: a pool hides
    // thousands at once.
    if (registeredWith) registeredWith->Unregister(*this);
}

}  // namespace engine
