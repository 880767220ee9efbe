// A label's pixels: drawn again only when what it shows changes; the outline.
#include "engine/text/text_label.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "text_fixture.h"

namespace engine::test {
namespace {

using TextLabelTest = TextTest;

TEST_F(TextLabelTest, DrawsAgainOnlyWhenWhatItShowsChanges) {
    TextLabel label;
    TextRequest r;
    r.text = "Level 7";
    r.pixelSize = 30;
    EXPECT_TRUE(label.Update(system, r));
    EXPECT_FALSE(label.Update(system, r)) << "same request";
    std::string sameText = "Level 7";  // equal, not the same storage
    r.text = sameText;
    EXPECT_FALSE(label.Update(system, r));
    uint64_t uploads = label.Pixels().Shared()->uploadedBytes;

    struct Change {
        const char* what;
        void (*apply)(TextRequest&);
    };
    const Change changes[] = {
        {"text", [](TextRequest& q) { q.text = "Level 8"; }},
        {"font", [](TextRequest& q) { q.font = "fonts/seasonal.json"; }},
        {"size", [](TextRequest& q) { q.pixelSize = 31; }},
        {"wrap width", [](TextRequest& q) { q.wrapWidth = 500; }},
        {"alignment", [](TextRequest& q) { q.alignment = TextAlignment::MiddleCenter; }},
        {"language", [](TextRequest& q) { q.language = TextLanguage::Japanese; }},
        {"outline", [](TextRequest& q) { q.outline = 3; }},
    };
    uint64_t draws = label.DrawCount();
    for (const Change& c : changes) {
        c.apply(r);
        EXPECT_TRUE(label.Update(system, r)) << c.what;
        EXPECT_EQ(label.DrawCount(), ++draws) << c.what;
        EXPECT_FALSE(label.Update(system, r)) << c.what;
    }
    EXPECT_EQ(label.Pixels().Shared()->uploadedBytes, uploads) << "nothing uploads without a renderer";
}

TEST_F(TextLabelTest, TheOutlineSurroundsTheTextByItsDistance) {
    TextLabel label;
    TextRequest r;
    r.text = "l";  // a plain bar
    r.pixelSize = 60;
    r.outline = 4;
    label.Update(system, r);
    const Image& px = label.Pixels().Pixels();
    ImageRect fill = label.FillRect(), outline = label.OutlineRect();
    ASSERT_EQ(fill.width, outline.width);
    ASSERT_EQ(px.width, fill.width * 2 + 2) << "text, a gap, outline";
    auto alpha = [&](ImageRect r0, int x, int y) { return px.At(r0.x + x, r0.y + y).a; };
    // Along the middle row: the stem's edges in the text, then the outline
    // reaching 4 pixels past each edge and no further.
    int row = fill.height / 2;
    int first = -1, last = -1;
    for (int x = 0; x < fill.width; ++x)
        if (alpha(fill, x, row) >= 128) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(first, 0);
    EXPECT_GE(alpha(outline, first - 3, row), 200);
    EXPECT_GE(alpha(outline, last + 3, row), 200);
    EXPECT_LE(alpha(outline, first - 6, row), 10);
    EXPECT_LE(alpha(outline, last + 6, row), 10);
    EXPECT_GE(alpha(outline, first, row), 250) << "under the text too";
    // Diagonally it reaches as far: the outline is round, not a square.
    int top = -1;
    for (int y = 0; y < fill.height && top < 0; ++y)
        if (alpha(fill, first, y) >= 128) top = y;
    EXPECT_GE(alpha(outline, first - 2, top - 2), 150) << "2.8 pixels away diagonally";
    EXPECT_LE(alpha(outline, first - 4, top - 4), 10) << "5.7 pixels away diagonally";
}

TEST_F(TextLabelTest, EmptyAndOversizedLabelsHaveNoPixels) {
    TextLabel label;
    TextRequest r;
    r.text = "";
    EXPECT_TRUE(label.Update(system, r));
    EXPECT_TRUE(label.Empty());
    EXPECT_TRUE(label.Pixels().Pixels().Empty());

    log::SetStderrEnabled(false);
    log::Capture capture;
    std::string table(3000, 'W');  // one line some hundred thousand pixels long
    r.text = table;
    r.pixelSize = 60;
    EXPECT_TRUE(label.Update(system, r));
    EXPECT_TRUE(label.Empty());
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "too large to draw"));
    EXPECT_FALSE(label.Update(system, r)) << "and not tried again every frame";
    // A size typed wrong is drawn at the largest size labels have.
    r.text = "Hi";
    r.pixelSize = 100000;
    r.outline = 1000;
    label.Update(system, r);
    EXPECT_FALSE(label.Empty());
    EXPECT_LE(label.Layout().lineHeight, 1024 * 1.5f);
    EXPECT_LE(label.Padding(), 34);
    log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace engine::test
