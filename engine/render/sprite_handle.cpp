/*
 * Fetches a component's sprite through the world's renderer and holds it until the path changes.
 */
#include "engine/render/sprite_handle.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

void SpriteHandle::SetPath(std::string value) {
    if (value == path && resolved) return;
    path = std::move(value);
    sprite.reset();
    resolved = false;
}

const Sprite* SpriteHandle::Resolve(const Component& owner) const {
    if (path.empty()) return nullptr;
    auto* renderer = owner.world().GetSubsystem<Renderer>();
    if (!renderer) return nullptr;
    sprite = renderer->Sprites().Get(path);
    // Set even for a broken sprite, so Get stops asking; the early returns above leave it false
    // and are tried again.
    resolved = true;
    return sprite && sprite->valid ? sprite.get() : nullptr;
}

}  // namespace engine
