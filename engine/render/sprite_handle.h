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
    const Sprite* Get(const Component& owner) const;

private:
    std::string path;
    mutable std::shared_ptr<const Sprite> sprite;
    mutable bool resolved = false;
};

}  // namespace engine
