/*
 * Builds a FontAsset from JSON under strict checks, or from a fixed built-in chain. LoadFontAsset
 * reads the file and hands the result to ParseFontAsset, which adds each problem to the caller's
 * list with its place in the JSON and carries on where it can. An asset comes back only when that
 * call added no error, so a half-valid chain does not get out. The font files themselves are not
 * looked for here.
 */
#include "engine/text/font_asset.h"

#include <nlohmann/json.hpp>

#include "engine/content/json_file.h"
#include "engine/core/field_codec.h"

namespace engine {
namespace {

// The message for a bad face in ParseFontAsset spells out the same list, so the two must change
// together.
constexpr std::string_view kRegions[] = {"JP", "KR", "SC", "TC", "HK"};

}  // namespace

FontAsset FontAsset::BuiltIn() {
    FontAsset asset;
    // The order is the order of preference. No folder is set, so a FontLibrary looks for these in
    // its override and system folders only.
    asset.chain = {
        {"NotoSans-Regular.ttf", ""}, {"NotoSansArabic-Regular.ttf", ""}, {"NotoSansCJK-Regular.ttc", "JP"}};
    return asset;
}

// The match is exact: "jp" and "" are not regions.
bool IsRegionFace(std::string_view face) {
    for (std::string_view r : kRegions)
        if (face == r) return true;
    return false;
}

std::optional<FontAsset> ParseFontAsset(const nlohmann::json& json, const std::string& file,
                                        const std::filesystem::path& contentRoot,
                                        std::vector<ContentError>& errors) {
    // The list may already hold errors from other assets, so success is judged by growth, not by
    // emptiness.
    size_t before = errors.size();
    auto fail = [&](std::string path, std::string message) {
        errors.push_back(ContentError{file, std::move(path), std::move(message)});
    };
    if (!json.is_object()) {
        fail("", "expected an object with a \"chain\" of fonts, got " + DescribeJson(json));
        return std::nullopt;
    }
    FontAsset asset;
    asset.file = file;
    // A misspelt member is an error rather than ignored, so "chains" is reported by name.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "chain" && it.key() != "folder")
            fail("/" + it.key(), "unknown member; a font asset has \"chain\" and \"folder\"");
    if (auto folder = json.find("folder"); folder != json.end()) {
        if (!folder->is_string() || folder->get<std::string>().empty()) {
            fail("/folder", "expected a folder name, got " + DescribeJson(*folder));
        } else {
            std::filesystem::path p = folder->get<std::string>();
            asset.folder = p.is_absolute() ? p : contentRoot / p;
        }
    }
    auto chain = json.find("chain");
    if (chain == json.end()) {
        fail("", "missing \"chain\": the list of font files");
    } else if (!chain->is_array() || chain->empty()) {
        fail("/chain", "expected a non-empty array of fonts, got " + DescribeJson(*chain));
    } else {
        for (size_t i = 0; i < chain->size(); ++i) {
            const auto& e = (*chain)[i];
            std::string at = "/chain/" + std::to_string(i);
            if (!e.is_object()) {
                fail(at, "expected an object such as {\"file\": \"NotoSans-Regular.ttf\"}, got " +
                             DescribeJson(e));
                // The remaining entries are still checked, so one load reports the mistakes of all
                // of them.
                continue;
            }
            FontEntry entry;
            for (auto m = e.begin(); m != e.end(); ++m)
                if (m.key() != "file" && m.key() != "face")
                    fail(at + "/" + m.key(), "unknown member; a font has \"file\" and \"face\"");
            auto f = e.find("file");
            if (f == e.end())
                fail(at, "missing \"file\"");
            else if (!f->is_string() || f->get<std::string>().empty())
                fail(at + "/file", "expected a font file name, got " + DescribeJson(*f));
            else
                entry.file = f->get<std::string>();
            if (auto face = e.find("face"); face != e.end()) {
                // A face number is kept as text, 2 as "2", so one field serves numbers and
                // regions. Negative numbers, fractions and quoted digits such as "2" are refused.
                if (face->is_number_unsigned())
                    entry.face = std::to_string(face->get<uint64_t>());
                else if (face->is_string() && IsRegionFace(face->get<std::string>()))
                    entry.face = face->get<std::string>();
                else
                    fail(at + "/face",
                         "expected a face number or one of JP, KR, SC, TC, HK, got " + DescribeJson(*face));
            }
            // An entry that failed a check is added too; the count test below then drops the whole
            // asset.
            asset.chain.push_back(std::move(entry));
        }
    }
    if (errors.size() != before) return std::nullopt;
    return asset;
}

std::optional<FontAsset> LoadFontAsset(const std::filesystem::path& contentRoot,
                                       const std::string& relativePath, std::vector<ContentError>& errors) {
    auto json = ReadJsonFile(contentRoot, relativePath, errors);
    if (!json) return std::nullopt;
    return ParseFontAsset(*json, relativePath, contentRoot, errors);
}

}  // namespace engine
