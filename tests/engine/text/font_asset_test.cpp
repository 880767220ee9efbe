/*
 * Checks how font assets are read from JSON: a good one becomes a chain of file and face entries
 * plus a folder, and a bad one yields an error that points at the offending place. Most cases
 * parse JSON held in the test, so they touch no font files. The last test loads the game's own
 * assets from the content root, which ties it to the shipped content.
 */
#include "engine/text/font_asset.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/content_root.h"

namespace engine {
namespace {

// The text must be well-formed JSON, since a syntax error throws in json::parse before the asset
// reader sees it. The expectation is not fatal, so the errors are returned even when the asset was
// wrongly accepted.
std::vector<ContentError> Errors(const char* json) {
    std::vector<ContentError> errors;
    EXPECT_FALSE(ParseFontAsset(nlohmann::json::parse(json), "fonts/bad.json", "/content", errors));
    return errors;
}

TEST(FontAssetTest, ReadsAChainWithFacesAndAFolder) {
    std::vector<ContentError> errors;
    auto asset =
        ParseFontAsset(nlohmann::json::parse(R"({"chain": [{"file": "A.ttf"}, {"file": "B.ttc", "face": "KR"},
        {"file": "C.ttc", "face": 3}], "folder": "fonts/files"})"),
                       "fonts/x.json", "/content", errors);
    // A failure may come with no error recorded, so the list is checked before its first entry is
    // printed.
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(asset->file, "fonts/x.json");
    EXPECT_EQ(asset->folder, std::filesystem::path("/content/fonts/files"));
    // A face is kept as a string whatever its JSON type: the number 3 becomes "3", and an absent
    // face becomes "".
    EXPECT_EQ(asset->chain, (std::vector<FontEntry>{{"A.ttf", ""}, {"B.ttc", "KR"}, {"C.ttc", "3"}}));
}

TEST(FontAssetTest, MistakesNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* path;
        const char* fragment;
    };
    // A missing member is reported at the object that lacks it, a wrong value at the member
    // itself: {"face": "JP"} gives /chain/0, while {"file": 7} gives /chain/0/file.
    const Case cases[] = {
        {R"([1])", "", "expected an object"},
        {R"({})", "", "missing \"chain\""},
        {R"({"chain": []})", "/chain", "non-empty array"},
        {R"({"chain": ["A.ttf"]})", "/chain/0", "expected an object"},
        {R"({"chain": [{"face": "JP"}]})", "/chain/0", "missing \"file\""},
        {R"({"chain": [{"file": 7}]})", "/chain/0/file", "expected a font file name"},
        {R"({"chain": [{"file": "A.ttc", "face": "CN"}]})", "/chain/0/face", "JP, KR, SC, TC, HK"},
        {R"({"chain": [{"file": "A.ttc", "face": -1}]})", "/chain/0/face", "face number"},
        {R"({"chain": [{"file": "A.ttf", "size": 3}]})", "/chain/0/size", "unknown member"},
        {R"({"chain": [{"file": "A.ttf"}], "folder": ""})", "/folder", "expected a folder"},
        {R"({"chain": [{"file": "A.ttf"}], "fallback": 1})", "/fallback", "unknown member"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto errors = Errors(c.json);
        // Each case holds one mistake and must give one error, with no follow-on errors. The check
        // is fatal because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "fonts/bad.json");
        EXPECT_EQ(errors[0].jsonPath, c.path);
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
    }
}

TEST(FontAssetTest, TheGamesThreeFontsLoad) {
    for (const char* file : {"fonts/main.json", "fonts/vietnamese.json", "fonts/seasonal.json"}) {
        std::vector<ContentError> errors;
        auto asset = LoadFontAsset(ContentRoot(), file, errors);
        ASSERT_TRUE(asset) << file << ": " << (errors.empty() ? "" : errors[0].ToString());
        EXPECT_GE(asset->chain.size(), 3u) << "Latin, Arabic and CJK";
    }
}

}  // namespace
}  // namespace engine
