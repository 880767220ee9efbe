#pragma once
// The world's fonts: the font library and the font assets read so far.
// Fonts(world) reaches it (and adds it on first use).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/subsystem.h"
#include "engine/text/font_asset.h"
#include "engine/text/font_library.h"

namespace engine {

class World;

class TextSystem final : public Subsystem {
  public:
    // Assets are read from `contentRoot` (empty: the game's content root).
    explicit TextSystem(std::filesystem::path contentRoot = {},
                        FontFolders folders = FontFolders::FromEnvironment());

    FontLibrary& Library() { return library; }
    const std::filesystem::path& ContentRoot() const { return root; }

    // The asset at a content path ("fonts/main.json"), read once. "" is the
    // built-in chain; so is an asset that cannot be read, after its errors
    // are logged (once).
    const FontAsset& Asset(std::string_view contentPath);

  private:
    std::filesystem::path root;
    FontLibrary library;
    FontAsset builtIn = FontAsset::BuiltIn();
    std::map<std::string, FontAsset, std::less<>> assets;
};

TextSystem& Fonts(World& world);

}  // namespace engine
