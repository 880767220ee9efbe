#pragma once
// Sprite assets by path. Reading a sprite needs no GL context, so game logic
// and tools learn sizes headless; the renderer turns sprites into textures.
// A missing or broken file is logged once, naming it, and then stays a
// sprite that draws nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/sprite.h"

namespace engine {

class SpriteCache {
  public:
    explicit SpriteCache(std::filesystem::path contentRoot);

    // Nullptr for an empty path; otherwise the sprite, valid or not.
    std::shared_ptr<const Sprite> Get(std::string_view path);
    const std::filesystem::path& ContentRoot() const { return root; }
    size_t Count() const { return sprites.size(); }

  private:
    std::shared_ptr<Sprite> Read(std::string_view path);

    std::filesystem::path root;
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites;
    uint32_t nextId = 1;
};

}  // namespace engine
