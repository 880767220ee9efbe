#pragma once
// Animation controllers by asset path, each read and checked once per world.
// Added with world.AddSubsystem<AnimationLibrary>(); Animators
// find it there. A file with errors logs them once, on first use, and stays
// failed until Clear: one broken file must not flood the log every time a
// level is built.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip_set.h"
#include "engine/core/asset_path.h"
#include "engine/core/subsystem.h"

namespace engine {

class World;

class AnimationLibrary final : public Subsystem {
  public:
    // The game's content folder unless told otherwise.
    AnimationLibrary();
    explicit AnimationLibrary(std::filesystem::path contentRoot) : root(std::move(contentRoot)) {}

    const std::filesystem::path& ContentRoot() const { return root; }

    // The loaded controller and the errors of its file (empty when it loaded).
    const AnimationClipSetLoad& Load(const AssetPath& path);
    // Puts a controller made from text in the cache under `path`, replacing
    // any there (controllers built by tools, and tests).
    const AnimationClipSetLoad& AddFromText(const AssetPath& path, std::string_view text);
    // Forgets everything, so edited files are read again.
    void Clear() { cache.clear(); }

  private:
    const AnimationClipSetLoad& Store(const AssetPath& path, AnimationClipSetLoad load);

    std::filesystem::path root;
    std::unordered_map<std::string, AnimationClipSetLoad> cache;
};

// The world's library, or null (with an error logged) when none was added.
AnimationLibrary* FindAnimationLibrary(World& world);

}  // namespace engine
