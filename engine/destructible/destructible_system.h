#pragma once
// Keeps the world's destructible sprites and applies their changes in one
// go: every sprite changed since the last flush is traced, split and given
// new colliders once, however many stamps hit it.
//
// Flushes happen at the start of each frame (sprites that appeared since
// are ready before the first physics step), after each physics step (cuts
// made inside a step are in place for the next one) and at the end of each
// frame (cuts made by updates are in place before the next frame's steps).
// So stamps made during a frame's updates rebuild each piece once, at the end
// of that frame.
//
// The first destructible sprite adds the system to its world. Give it the
// component registry (SetRegistry) to have cut pieces carry copies of the
// game's own components as well.
#include <cstddef>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/destructible/sprite_rasters.h"

namespace engine {

class ComponentRegistry;
class DestructibleSprite;
class World;

class DestructibleSystem final : public Subsystem {
  public:
    explicit DestructibleSystem(const ComponentRegistry* registry = nullptr) : registry(registry) {}

    // The world's system, added when it has none.
    static DestructibleSystem& Of(World& world);

    void SetRegistry(const ComponentRegistry* value) { registry = value; }
    const ComponentRegistry* Registry() const { return registry; }

    // Enabled sprites on active objects.
    const std::vector<DestructibleSprite*>& Sprites() const { return sprites; }
    size_t PendingCount() const { return pending.size(); }
    // The pixels sprites are loaded from, drawn once for the whole run.
    SpriteRasters& Rasters() { return rasters; }
    // Applies every pending change now.
    void Flush();

    void BeginFrame(World&) override { Flush(); }
    void FixedStep(World&) override { Flush(); }
    void EndFrame(World&) override { Flush(); }

  private:
    friend class DestructibleSprite;
    void Add(DestructibleSprite& sprite);
    void Remove(DestructibleSprite& sprite);
    void MarkPending(DestructibleSprite& sprite);

    const ComponentRegistry* registry;
    std::vector<DestructibleSprite*> sprites;
    std::vector<Ref<DestructibleSprite>> pending;
    bool flushing = false;
    SpriteRasters rasters;
};

}  // namespace engine
