/*
 * Turns an entry of a font asset's chain into an opened font at a pixel size. A request goes
 * through Face, which locates the file, picks a face index from the family names in it, and opens
 * that face; a failure at any of these steps is logged and yields null, so the caller can try the
 * next entry. Locations, family names and opened faces are cached, failures included, so repeated
 * requests for a missing font do not go back to the disk. Opened faces belong to the library, and
 * pointers to them end with it.
 */
#include "engine/text/font_library.h"

#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <system_error>

#include "engine/log/log.h"

namespace engine {
namespace {

TTF_Font* Ttf(void* f) { return static_cast<TTF_Font*>(f); }

// The error_code overload keeps a path that cannot be examined from throwing; it simply counts as
// no file.
bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// Tells a face number from a region name. An empty string is not a number, and neither is "-1",
// because of its sign.
bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool FontFace::Has(char32_t c) const {
    return font && TTF_GlyphIsProvided32(Ttf(font), static_cast<Uint32>(c)) != 0;
}

std::vector<std::filesystem::path> FontFolders::SystemNoto() {
    return {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto"};
}

FontFolders FontFolders::FromEnvironment() {
    FontFolders f;
    // An unset and an empty variable are treated alike: the override stays empty and Search skips
    // it.
    if (const char* dir = std::getenv("RUBOUT_FONT_DIR"); dir && *dir) f.override = dir;
    f.system = SystemNoto();
    return f;
}

FontLibrary::FontLibrary(FontFolders searchFolders) : folders(std::move(searchFolders)) {
    // SDL_ttf counts its starts, so every library may start and quit it.
    ready = TTF_Init() == 0;
    if (!ready) log::Error("fonts: SDL_ttf does not start: {}; no text is drawn", TTF_GetError());
}

// Fonts have to be closed while SDL_ttf is still running, so TTF_Quit comes last, and only if this
// library's own TTF_Init succeeded. Entries for failed opens hold no font and are passed over.
FontLibrary::~FontLibrary() {
    for (auto& [key, face] : faces)
        if (face->font) TTF_CloseFont(Ttf(face->font));
    faces.clear();
    if (ready) TTF_Quit();
}

const std::optional<std::filesystem::path>& FontLibrary::Locate(std::string_view file,
                                                                const std::filesystem::path& assetFolder) {
    // The asset folder is part of the key because the same file name may resolve differently for
    // another asset. The scratch string is shared with Open; Search leaves it alone, so it still
    // holds this key at the emplace below.
    keyScratch.assign(file);
    keyScratch += '|';
    keyScratch += assetFolder.native();
    if (auto it = located.find(keyScratch); it != located.end()) return it->second;
    return located.emplace(keyScratch, Search(file, assetFolder)).first->second;
}

std::optional<std::filesystem::path> FontLibrary::Search(std::string_view file,
                                                         const std::filesystem::path& assetFolder) const {
    std::filesystem::path name(file);
    // An absolute path is taken as it is or not at all; the folders are not tried for it.
    if (name.is_absolute()) return IsFile(name) ? std::optional(name) : std::nullopt;
    if (!folders.override.empty() && IsFile(folders.override / name)) return folders.override / name;
    if (!assetFolder.empty() && IsFile(assetFolder / name)) return assetFolder / name;
    for (const auto& dir : folders.system)
        if (IsFile(dir / name)) return dir / name;
    return std::nullopt;
}

// Returns the family names in face order, so a position in the list is a face number. The list is
// empty when SDL_ttf did not start or the file does not open, and Face relies on that to choose
// its message.
const std::vector<std::string>& FontLibrary::FaceFamilies(const std::filesystem::path& file) {
    auto it = families.find(file.native());
    if (it != families.end()) return it->second;
    // Every face's family name, read once: "Noto Sans CJK JP", "Noto Sans Mono CJK JP", ...
    std::vector<std::string> names;
    if (ready) {
        if (TTF_Font* first = TTF_OpenFontIndex(file.c_str(), 12, 0)) {
            long count = TTF_FontFaces(first);
            TTF_CloseFont(first);
            for (long i = 0; i < count; ++i) {
                TTF_Font* f = TTF_OpenFontIndex(file.c_str(), 12, i);
                const char* family = f ? TTF_FontFaceFamilyName(f) : nullptr;
                // A face without a name, or one that fails to open, still gets an empty entry,
                // otherwise the later names would shift to wrong face numbers.
                names.emplace_back(family ? family : "");
                if (f) TTF_CloseFont(f);
            }
        }
    }
    return families.emplace(file.native(), std::move(names)).first->second;
}

// Returns the face number, or -1 when the file has no such face or could not be read.
long FontLibrary::FaceIndex(const std::filesystem::path& file, std::string_view face) {
    const std::vector<std::string>& names = FaceFamilies(file);
    auto count = static_cast<long>(names.size());
    if (face.empty()) return count > 0 ? 0 : -1;
    if (AllDigits(face)) {
        // More than six digits are replaced by count, which fails the check below, so strtol never
        // sees a number too large for it. In a file of three faces, "2" gives 2 and "3" gives -1.
        long index = face.size() > 6 ? count : std::strtol(std::string(face).c_str(), nullptr, 10);
        return index < count ? index : -1;
    }
    // The proportional face of the region, not the monospaced one.
    std::string suffix = " " + std::string(face);
    // The leading space in the suffix makes the region match as a whole last word: "JP" fits "Noto
    // Sans CJK JP" but not a name that merely ends in those letters. The first match in face order
    // wins.
    for (long i = 0; i < count; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            name.find("Mono") == std::string::npos)
            return i;
    }
    return -1;
}

const FontFace* FontLibrary::Open(const std::filesystem::path& path, long index, int pixelSize) {
    keyScratch.clear();
    keyScratch += path.native();
    keyScratch += '|';
    keyScratch += std::to_string(index);
    keyScratch += '|';
    keyScratch += std::to_string(pixelSize);
    // An entry without a font records an earlier failure, and the open is not tried again.
    if (auto it = faces.find(keyScratch); it != faces.end())
        return it->second->font ? it->second.get() : nullptr;
    auto face = std::make_unique<FontFace>();
    face->path = path;
    face->index = index;
    face->pixelSize = pixelSize;
    if (ready) {
        TTF_Font* f = TTF_OpenFontIndex(path.c_str(), pixelSize, index);
        if (f) {
            face->font = f;
            const char* family = TTF_FontFaceFamilyName(f);
            face->family = family ? family : "";
            face->ascent = TTF_FontAscent(f);
            // SDL_ttf gives the descent as a negative offset below the baseline; the sign is
            // turned so that -5 is stored as 5.
            face->descent = -TTF_FontDescent(f);
            face->lineSkip = TTF_FontLineSkip(f);
            // Light hinting keeps the designed shapes (Arabic joins, stacked
            // Vietnamese marks) while staying sharp at label sizes.
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        }
    }
    // Taken before the move, which empties the local pointer; the face itself stays at the same
    // address in the map.
    const FontFace* out = face->font ? face.get() : nullptr;
    faces.emplace(keyScratch, std::move(face));
    return out;
}

void FontLibrary::ReportMissing(const FontAsset& asset, size_t entry, const std::string& what) {
    const FontEntry& e = asset.chain[entry];
    std::string key = e.file + "|" + e.face + "|" + what;
    // The key leaves out the asset's name, so two assets with the same entry and the same problem
    // produce one message, naming the first.
    if (!reported.insert(key).second) return;
    std::string where = asset.file.empty() ? std::string("built-in fonts") : asset.file;
    log::Error("{}: at /chain/{}: {}; its characters fall back to the next font of the chain", where, entry,
               what);
}

const FontFace* FontLibrary::Face(const FontAsset& asset, size_t entry, std::string_view region,
                                  int pixelSize) {
    if (entry >= asset.chain.size() || pixelSize <= 0) return nullptr;
    const FontEntry& e = asset.chain[entry];
    // This reference points into the cache of locations, which FaceIndex and Open do not change,
    // so it stays valid to the end.
    const auto& path = Locate(e.file, asset.folder);
    if (!path) {
        std::string searched;
        auto add = [&](const std::filesystem::path& p) {
            if (p.empty()) return;
            if (!searched.empty()) searched += ", ";
            searched += p.string();
        };
        add(folders.override);
        add(asset.folder);
        for (const auto& d : folders.system) add(d);
        ReportMissing(asset, entry, "font file \"" + e.file + "\" is not in " + searched);
        return nullptr;
    }
    std::string_view face = e.face;
    // The label's region replaces only a face that is itself a region. With entry "JP" and region
    // "KR", KR is tried first and JP after it; an entry with a face number or no face ignores the
    // region.
    if (!region.empty() && IsRegionFace(e.face)) face = region;
    long index = FaceIndex(*path, face);
    if (index < 0 && face != e.face) index = FaceIndex(*path, e.face);  // the entry's own region, then
    if (index < 0) {
        // No names means the file itself could not be read; otherwise the file is fine and just
        // lacks the face.
        if (FaceFamilies(*path).empty())
            ReportMissing(asset, entry, "\"" + path->string() + "\" is not a font SDL_ttf can open");
        else
            ReportMissing(asset, entry,
                          "\"" + path->string() + "\" has no face \"" + std::string(face) + "\"");
        return nullptr;
    }
    const FontFace* f = Open(*path, index, pixelSize);
    if (!f)
        ReportMissing(asset, entry,
                      "\"" + path->string() + "\" does not open: " + std::string(TTF_GetError()));
    return f;
}

}  // namespace engine
