#include "engine/destructible/destructible_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_sprite.h"

namespace engine {

DestructibleSystem& DestructibleSystem::Of(World& world) {
    if (auto* system = world.GetSubsystem<DestructibleSystem>()) return *system;
    return world.AddSubsystem<DestructibleSystem>();
}

void DestructibleSystem::Add(DestructibleSprite& sprite) {
    if (std::find(sprites.begin(), sprites.end(), &sprite) == sprites.end()) sprites.push_back(&sprite);
}

void DestructibleSystem::Remove(DestructibleSprite& sprite) {
    sprites.erase(std::remove(sprites.begin(), sprites.end(), &sprite), sprites.end());
}

void DestructibleSystem::MarkPending(DestructibleSprite& sprite) {
    if (sprite.queued) return;
    sprite.queued = true;
    pending.emplace_back(&sprite);
}

void DestructibleSystem::Flush() {
    if (flushing) return;
    flushing = true;
    std::vector<Ref<DestructibleSprite>> batch;
    // Applying one sprite may queue the pieces it made; they are ready by
    // then and need only a short second look.
    for (int round = 0; round < 4 && !pending.empty(); ++round) {
        batch.swap(pending);
        for (auto& ref : batch) {
            DestructibleSprite* sprite = ref.Get();
            if (!sprite) continue;
            sprite->queued = false;
            // An inactive sprite is queued again when it is enabled.
            if (sprite->gameObject().DestroyPending() || !sprite->IsActiveAndEnabled()) continue;
            sprite->ApplyChanges();
        }
        batch.clear();
    }
    flushing = false;
}

}  // namespace engine
