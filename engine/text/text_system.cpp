/*
 * Keeps one cache of font assets per world, filled on demand by content path. A failed load is
 * cached as well, so its errors are not logged again for each label.
 */
#include "engine/text/text_system.h"

#include "engine/content/content_root.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

TextSystem::TextSystem(std::filesystem::path contentRoot, FontFolders folders)
    : root(contentRoot.empty() ? engine::ContentRoot() : std::move(contentRoot)),
      library(std::move(folders)) {}

const FontAsset& TextSystem::Asset(std::string_view contentPath) {
    if (contentPath.empty()) return builtIn;
    if (auto it = assets.find(contentPath); it != assets.end()) return it->second;
    std::vector<ContentError> errors;
    auto loaded = LoadFontAsset(root, std::string(contentPath), errors);
    for (const auto& e : errors) log::Error("{}", e.ToString());
    FontAsset asset;
    if (loaded) {
        asset = std::move(*loaded);
    } else {
        log::Error("{}: labels with this font use the built-in fonts", contentPath);
        asset = FontAsset::BuiltIn();
        // The fallback keeps the requested path as its file, though its fonts are the built-in
        // ones.
        asset.file = std::string(contentPath);
    }
    // Map nodes do not move, so references handed out earlier stay valid as more assets are added.
    return assets.emplace(std::string(contentPath), std::move(asset)).first->second;
}

TextSystem& Fonts(World& world) {
    if (auto* system = world.GetSubsystem<TextSystem>()) return *system;
    return world.AddSubsystem<TextSystem>();
}

}  // namespace engine
