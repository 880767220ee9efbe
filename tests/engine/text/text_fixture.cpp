/*
 * Gives the text tests their shared steps: checking for the fonts, laying text out, drawing it and
 * measuring the ink. Drawing goes through the same layout call that tests use directly, so both
 * see the same lines and runs. Pixels are then judged by their alpha alone.
 */
#include "text_fixture.h"

#include <filesystem>

#include "engine/text/text_raster.h"

namespace engine::test {

bool NotoInstalled() {
    namespace fs = std::filesystem;
    return fs::exists("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf") &&
           fs::exists("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf") &&
           fs::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
}

Ink InkOf(const Image& image, int threshold) {
    Ink ink;
    // Starting past the far edges lets the first ink pixel set every side. An image 10 wide
    // without ink keeps left 10 and right -1, so Width() is -10; check pixels before using the
    // box.
    ink.left = image.width;
    ink.top = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y).a >= threshold) {
                ++ink.pixels;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

void TextTest::SetUp() {
    if (!NotoInstalled()) GTEST_SKIP() << "the Noto fonts are not installed";
}

TextLayout TextTest::Layout(std::string_view text, TextStyle style) {
    return LayoutText(system.Library(), system.Asset(""), text, style);
}

Image TextTest::Draw(std::string_view text, TextStyle style) {
    Image image;
    // The text is passed again beside the layout, and it must be the same one, because runs refer
    // to it by byte offsets.
    RasterizeText(Layout(text, style), text, 2, image);
    return image;
}

std::string TextTest::Families(const TextLayout& layout) {
    std::string out;
    for (const TextLine& line : layout.lines)
        for (const TextRun& run : line.runs) {
            if (!out.empty()) out += " | ";
            // A run that no font could draw has a null face.
            out += run.face ? run.face->family : "(none)";
        }
    return out;
}

}  // namespace engine::test
