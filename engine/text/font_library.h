#pragma once
// Open fonts, through SDL_ttf (FreeType for glyphs, HarfBuzz for shaping).
// A face is opened once per file, face number and pixel size and kept while
// the library lives. A font file that cannot be found or opened is logged
// once, naming the asset and the chain entry, and its characters fall back
// to the next font of the chain; text never stops a frame.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/font_asset.h"
#include "engine/text/text_layout.h"

namespace engine {

// Where font files are looked for, in order: the override (RUBOUT_FONT_DIR),
// then the asset's own folder, then the system folders.
struct FontFolders {
    std::filesystem::path override;
    std::vector<std::filesystem::path> system;

    // Debian's fonts-noto-core and fonts-noto-cjk.
    static std::vector<std::filesystem::path> SystemNoto();
    // RUBOUT_FONT_DIR when set, and the system's Noto folders.
    static FontFolders FromEnvironment();
};

// One face of one file at one pixel size.
struct FontFace {
    void* font = nullptr;  // TTF_Font
    std::filesystem::path path;
    long index = 0;
    std::string family;  // e.g. "Noto Sans CJK JP"
    int pixelSize = 0;
    int ascent = 0;   // pixels above the baseline
    int descent = 0;  // pixels below it (positive)
    int lineSkip = 0;

    bool Has(char32_t c) const;
};

class FontLibrary {
  public:
    explicit FontLibrary(FontFolders folders = FontFolders::FromEnvironment());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when SDL_ttf could not start (logged); then no face opens.
    bool Ready() const { return ready; }
    const FontFolders& Folders() const { return folders; }

    // The face of chain entry `entry` of `asset` at a pixel size. A non-empty
    // `region` replaces the entry's own region face (only for entries that
    // name one). Null when the file or face is missing.
    const FontFace* Face(const FontAsset& asset, size_t entry, std::string_view region, int pixelSize);

    // Where a font file is, or nothing. Asked of the disk once per file and
    // folder; the answer is the library's own, so asking again copies nothing.
    const std::optional<std::filesystem::path>& Locate(std::string_view file,
                                                       const std::filesystem::path& assetFolder);
    // The face number of a region ("JP", ...) or a number ("2") in a file; -1 when there is none.
    long FaceIndex(const std::filesystem::path& file, std::string_view face);

    size_t OpenFaceCount() const { return faces.size(); }

    // LayoutText's working memory, kept so laying out again allocates nothing.
    LayoutWork& Work() { return work; }

  private:
    std::optional<std::filesystem::path> Search(std::string_view file,
                                                const std::filesystem::path& assetFolder) const;
    const FontFace* Open(const std::filesystem::path& path, long index, int pixelSize);
    const std::vector<std::string>& FaceFamilies(const std::filesystem::path& file);
    void ReportMissing(const FontAsset& asset, size_t entry, const std::string& what);

    FontFolders folders;
    bool ready = false;
    std::map<std::string, std::unique_ptr<FontFace>, std::less<>> faces;    // "<path>|<index>|<size>"
    std::map<std::string, std::vector<std::string>, std::less<>> families;  // per collection, by face number
    std::map<std::string, std::optional<std::filesystem::path>, std::less<>>
        located;                                  // "<file>|<asset folder>"
    std::set<std::string, std::less<>> reported;  // missing files and faces, logged once
    std::string keyScratch;
    LayoutWork work;
};

}  // namespace engine
