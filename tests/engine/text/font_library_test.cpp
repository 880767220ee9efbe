// Finding, opening and falling back between font files.
#include "engine/text/font_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/log/log.h"
#include "text_fixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

const fs::path kNoto = "/usr/share/fonts/truetype/noto";
const fs::path kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A scratch folder of links to system fonts under other names.
struct FontFolder {
    fs::path dir;
    // The process id keeps test processes that run at the same time out of each other's folders,
    // and the name keeps apart two folders within one test.
    explicit FontFolder(const std::string& name)
        : dir(fs::temp_directory_path() / ("rubout-fonts-" + std::to_string(::getpid()) + "-" + name)) {
        fs::create_directories(dir);
    }
    // Removes the links and the folder; remove_all does not follow symlinks, so the system fonts
    // stay.
    ~FontFolder() { fs::remove_all(dir); }
    void Link(const fs::path& target, const std::string& name) { fs::create_symlink(target, dir / name); }
};

class FontLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests below can count on the
        // fonts being there.
        if (!NotoInstalled()) GTEST_SKIP() << "the Noto fonts are not installed";
    }
    // An empty folder means the asset names none of its own, which leaves the override and system
    // folders to search.
    static FontAsset Chain(std::vector<FontEntry> chain, fs::path folder = {}) {
        FontAsset a;
        a.file = "fonts/test.json";
        a.folder = std::move(folder);
        a.chain = std::move(chain);
        return a;
    }
};

TEST_F(FontLibraryTest, RegionsPickTheirFaceOfTheCollectionByFamilyName) {
    // The first member is the override folder, left empty here, so that files come from the system
    // folders.
    FontLibrary fonts(FontFolders{{}, FontFolders::SystemNoto()});
    FontAsset asset = Chain({{"NotoSansCJK-Regular.ttc", "JP"}});
    for (const char* region : {"JP", "KR", "SC", "TC", "HK"}) {
        // The region passed in beats the entry's own: the entry says JP, yet asking for KR must
        // open the KR face.
        const FontFace* face = fonts.Face(asset, 0, region, 20);
        ASSERT_NE(face, nullptr) << region;
        EXPECT_EQ(face->family, std::string("Noto Sans CJK ") + region);
    }
    EXPECT_EQ(fonts.Face(asset, 0, "", 20)->family, "Noto Sans CJK JP") << "the entry's own region";
    // FaceIndex works on the file's path directly and must agree with the face opened through the
    // chain.
    EXPECT_EQ(fonts.FaceIndex(kCjk, "KR"), fonts.Face(asset, 0, "KR", 20)->index);
    // A face number is taken as it is, and a region never swaps it.
    FontAsset numbered = Chain({{"NotoSansCJK-Regular.ttc", "2"}});
    EXPECT_EQ(fonts.Face(numbered, 0, "KR", 20)->family, "Noto Sans CJK SC");
}

TEST_F(FontLibraryTest, AMissingFileIsLoggedOnceAndTheNextFontDraws) {
    // Errors are expected here, so they are kept off the terminal; the capture still records them.
    log::SetStderrEnabled(false);
    log::Capture capture;
    TextSystem system({}, FontFolders{{}, FontFolders::SystemNoto()});
    FontAsset asset = Chain({{"Missing-Regular.ttf", ""}, {"NotoSans-Regular.ttf", ""}});
    // Size 30 makes the library look for the missing file at a new size, and the second 20 repeats
    // an earlier one. One error in total shows that the report is per file, not per size or per
    // layout.
    for (int size : {20, 30, 20}) {
        TextStyle style;
        style.pixelSize = size;
        TextLayout layout = LayoutText(system.Library(), asset, "Hello", style);
        ASSERT_EQ(layout.lines.size(), 1u);
        ASSERT_NE(layout.lines[0].runs[0].face, nullptr);
        EXPECT_EQ(layout.lines[0].runs[0].face->family, "Noto Sans");
    }
    EXPECT_EQ(capture.Count(log::Level::Error), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error,
                                    "fonts/test.json: at /chain/0: font file \"Missing-Regular.ttf\""));
    // A face that the file does not have is reported the same way.
    capture.Clear();
    // The file exists but has no face 40, so the text must fall through to the second entry.
    FontAsset noFace = Chain({{"NotoSansCJK-Regular.ttc", "40"}, {"NotoSans-Regular.ttf", ""}});
    EXPECT_EQ(LayoutText(system.Library(), noFace, "a", {}).lines[0].runs[0].face->family, "Noto Sans");
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "has no face \"40\""));
    log::SetStderrEnabled(true);
}

TEST_F(FontLibraryTest, WithNoFontAtAllTextDrawsNothingAndGoesOn) {
    log::SetStderrEnabled(false);
    log::Capture capture;
    TextSystem system({}, FontFolders{{}, {}});
    FontAsset asset = Chain({{"NotoSans-Regular.ttf", ""}});
    TextLayout layout = LayoutText(system.Library(), asset, "Hello", {});
    ASSERT_EQ(layout.lines.size(), 1u);
    // The line and its run still exist without a font, so code that walks runs must check face for
    // null before using it.
    EXPECT_EQ(layout.lines[0].runs[0].face, nullptr);
    EXPECT_EQ(layout.width, 0);
    EXPECT_EQ(capture.Count(log::Level::Error), 1u);
    log::SetStderrEnabled(true);
}

TEST_F(FontLibraryTest, TheOverrideFolderComesFirstThenTheAssetsThenTheSystems) {
    // Declared before the library, so the links are removed only after the library is destroyed.
    FontFolder override("override"), own("own");
    // The same name in the override folder, but another font: it must win.
    override.Link(kNoto / "NotoSansArabic-Regular.ttf", "NotoSans-Regular.ttf");
    // A name that the override folder lacks, so the search has to go on to the asset's folder.
    own.Link(kNoto / "NotoSans-Bold.ttf", "OnlyHere.ttf");
    own.Link(kNoto / "NotoSansArabic-Bold.ttf", "NotoSans-Regular.ttf");

    ::setenv("RUBOUT_FONT_DIR", override.dir.c_str(), 1);
    // The folder is read from the environment during this call and kept in the result, so the
    // variable can be unset at once and does not leak into later tests.
    FontFolders folders = FontFolders::FromEnvironment();
    ::unsetenv("RUBOUT_FONT_DIR");
    EXPECT_EQ(folders.override, override.dir);

    FontLibrary fonts(folders);
    // Each entry ends in a different folder: the first name is in the override folder, the second
    // only in the asset's, and the italic in neither, which leaves the system's.
    FontAsset asset =
        Chain({{"NotoSans-Regular.ttf", ""}, {"OnlyHere.ttf", ""}, {"NotoSans-Italic.ttf", ""}}, own.dir);
    EXPECT_EQ(fonts.Face(asset, 0, "", 20)->family, "Noto Sans Arabic") << "the override folder's file";
    EXPECT_EQ(fonts.Face(asset, 1, "", 20)->path, own.dir / "OnlyHere.ttf") << "the asset's folder";
    EXPECT_EQ(fonts.Face(asset, 2, "", 20)->path, kNoto / "NotoSans-Italic.ttf") << "the system's";
    // Compares addresses, not contents: the same entry, region and size must give back the same
    // face object.
    EXPECT_EQ(fonts.Face(asset, 0, "", 20), fonts.Face(asset, 0, "", 20)) << "opened once";
}

}  // namespace
}  // namespace engine::test
