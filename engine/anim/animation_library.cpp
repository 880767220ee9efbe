/*
 * Serves animation controllers from a cache keyed by asset path: the first request reads and
 * parses the file, and later ones return the stored result, whether it holds clips or errors.
 * Fresh results go through one helper that logs their errors, so a failed controller is not logged
 * again while its entry lasts.
 */
#include "engine/anim/animation_library.h"

#include "engine/content/content_root.h"
#include "engine/content/text_file.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

AnimationLibrary::AnimationLibrary() : root(ContentRoot()) {}

const AnimationClipSetLoad& AnimationLibrary::Load(const AssetPath& path) {
    // The returned reference points into the cache, so it ends when AddFromText replaces the entry
    // or Clear drops it.
    if (auto it = cache.find(path.path); it != cache.end()) return it->second;
    if (path.Empty()) return Store(path, {nullptr, {ContentError{"", "", "no animation controller given"}}});
    std::string error;
    std::optional<std::string> text = ReadTextFile(root / path.path, &error);
    if (!text)
        return Store(
            path, {nullptr, {ContentError{path.path, "", error + " (content root " + root.string() + ")"}}});
    return Store(path, ParseAnimationClipSet(*text, path.path));
}

const AnimationClipSetLoad& AnimationLibrary::AddFromText(const AssetPath& path, std::string_view text) {
    cache.erase(path.path);
    return Store(path, ParseAnimationClipSet(text, path.path));
}

const AnimationClipSetLoad& AnimationLibrary::Store(const AssetPath& path, AnimationClipSetLoad load) {
    for (const auto& e : load.errors) log::Error("{}", e.ToString());
    return cache.insert_or_assign(path.path, std::move(load)).first->second;
}

AnimationLibrary* FindAnimationLibrary(World& world) {
    auto* library = world.GetSubsystem<AnimationLibrary>();
    if (!library) log::Error("no AnimationLibrary was added to the world; animation controllers cannot load");
    return library;
}

}  // namespace engine
