#pragma once
// A component's sprite: the path it was given and, once a renderer is there
// to ask, the sprite read from it. Resolving waits until it is needed, so a
// path can be set before the component is attached or the renderer added.
#include <memory>
#include <string>

#include "engine/render/sprite.h"

namespace engine {

class Component;

class SpriteHandle {
  public:
    const std::string& Path() const { return path; }
    void SetPath(std::string value);
    // Null for no path, no renderer yet, or a file that cannot be read.
    // Inline once resolved: the renderer asks every frame for each mask.
    const Sprite* Get(const Component& owner) const {
        if (!resolved) return Resolve(owner);
        return sprite && sprite->valid ? sprite.get() : nullptr;
    }

  private:
    const Sprite* Resolve(const Component& owner) const;
    std::string path;
    mutable std::shared_ptr<const Sprite> sprite;
    mutable bool resolved = false;
};

}  // namespace engine
