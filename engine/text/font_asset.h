#pragma once
// A font asset (content/fonts/*.json) names a chain of font files: a
// character is drawn by the first font in the chain that has it, so one
// asset covers every language the game ships.
//
//   {"chain": [{"file": "NotoSans-Regular.ttf"},
//              {"file": "NotoSansArabic-Regular.ttf"},
//              {"file": "NotoSansCJK-Regular.ttc", "face": "JP"}],
//    "folder": "fonts/files"}
//
// `file` is a name looked up in the font folders (RUBOUT_FONT_DIR, then the
// asset's `folder`, then the system's Noto folders) or an absolute path.
// `face` picks a face of a collection: a region ("JP", "KR", "SC", "TC",
// "HK"; a label's language may swap it for another region of the same
// collection) or a face number. `folder` is relative to the content root
// unless absolute, and optional.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"

namespace engine {

struct FontEntry {
    std::string file;
    std::string face;  // "" for the first face
    bool operator==(const FontEntry&) const = default;
};

struct FontAsset {
    std::string file;  // the content path it came from, for messages; "" when built in
    std::filesystem::path folder;
    std::vector<FontEntry> chain;

    // Noto Sans, Noto Sans Arabic, Noto Sans CJK: what a label uses when it
    // names no asset or a broken one.
    static FontAsset BuiltIn();
};

// Whether a face names a region of a CJK collection.
bool IsRegionFace(std::string_view face);

// Checks a parsed asset; `file` names it in errors.
std::optional<FontAsset> ParseFontAsset(const nlohmann::json& json, const std::string& file,
                                        const std::filesystem::path& contentRoot,
                                        std::vector<ContentError>& errors);
// Reads <contentRoot>/<relativePath>.
std::optional<FontAsset> LoadFontAsset(const std::filesystem::path& contentRoot,
                                       const std::string& relativePath, std::vector<ContentError>& errors);

}  // namespace engine
