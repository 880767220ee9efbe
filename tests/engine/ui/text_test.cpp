// Labels on a canvas: where they sit, and when they are drawn again.
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/tween_runner.h"
#include "engine/log/log.h"
#include "engine/ui/outline.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// Builds a label over a rectangle in canvas units, runs world frames so it is laid out and drawn,
// then checks either the ink read back from the frame or what the label reports of itself: draw
// count, layout, fitted size, warnings. The screen is a quarter of the reference, so a font size
// of 80 becomes 20 pixels and the expected numbers are in pixels. After changing a label, a test
// runs a frame before looking at it again. Ink checks need a GL context; layout and draw counts
// are checked without one. The fixture skips its tests unless both font files are found.
bool NotoInstalled() {
    return std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf") &&
           std::filesystem::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
}

class UiTextTest : public UiTest {
  public:
    // The skip returns from here before the world is set up, and gtest then leaves out the test
    // body, so the fixture's null pointers are not touched.
    void SetUp() override {
        if (!NotoInstalled()) GTEST_SKIP() << "the Noto fonts are not installed";
        UiTest::SetUp();
    }
    // A label over a rectangle given in canvas units.
    ui::Text* Label(const std::string& text, float x, float y, float w, float h, TextAlignment alignment) {
        // Both anchors sit on the canvas's bottom-left corner, so the offsets are plain canvas
        // positions of two opposite corners: (100, 800) with 800 x 400 runs to (900, 1200).
        auto* rt = Rect("Label", {0, 0}, {0, 0}, {x, y}, {x + w, y + h});
        auto* label = rt->gameObject().AddComponent<ui::Text>();
        label->text = text;
        label->fontSize = 80;  // 20 pixels on this screen
        label->alignment = alignment;
        return label;
    }
    // The box of the pixels that are not black, in screen pixels.
    struct Box {
        // Starts inside out, so the first inked pixel sets all four sides; right stays -1 when
        // nothing was drawn, which callers can test.
        int left = kWidth, top = kHeight, right = -1, bottom = -1;
    };
    Box Ink() {
        Image frame = renderer->ReadPixels();
        Box b;
        // Only red above 100 counts as ink: faint smoothed edges are left out, and a label without
        // red in its colour would not be found.
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.At(x, y).r > 100) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
};

TEST_F(UiTextTest, ALabelSitsInItsRectangleWhereItsAlignmentSays) {
    REQUIRE_PIXELS();
    // A rectangle 800 x 400 units at canvas (100, 800): pixels x 25..225, y 180..280 from the top.
    struct Case {
        TextAlignment alignment;
        const char* where;
    };
    for (Case c : {Case{TextAlignment::UpperLeft, "upper left"}, Case{TextAlignment::MiddleCenter, "middle"},
                   Case{TextAlignment::LowerRight, "lower right"}}) {
        SCOPED_TRACE(c.where);
        ui::Text* label = Label("Hi", 100, 800, 800, 400, c.alignment);
        Frame();
        Box b = Ink();
        // With no ink the box keeps left at 270 and right at -1, which would pass the first two
        // edge checks below, so the test stops here.
        ASSERT_GE(b.right, 0) << "drawn";
        EXPECT_GE(b.left, 25);
        EXPECT_LE(b.right, 225);
        EXPECT_GE(b.top, 180);
        EXPECT_LE(b.bottom, 280);
        float midX = (b.left + b.right) / 2.0f, midY = (b.top + b.bottom) / 2.0f;
        float h = HorizontalFactor(c.alignment), v = VerticalFactor(c.alignment);
        // The expected middle slides with the factor: at 0 it is half the ink's width in from the
        // left edge at 25, at 0.5 it is 125, at 1 it is half the ink's width short of 225. The
        // vertical check does the same from 180 down to 280.
        EXPECT_NEAR(midX, 25 + 200 * h + (0.5f - h) * (b.right - b.left), 4);
        EXPECT_NEAR(midY, 180 + 100 * v + (0.5f - v) * (b.bottom - b.top),
                    8);  // the line's room above and below the ink
        // The frame after Destroy lets the label go, so its ink is not measured along with the
        // next case's.
        world.Destroy(&label->gameObject());
        Frame();
    }
}

TEST_F(UiTextTest, MovingScalingAndTintingDoNotDrawTheLabelAgain) {
    ui::Text* label = Label("Level 12", 100, 800, 800, 200, TextAlignment::MiddleCenter);
    label->color = {1, 0, 0, 1};
    Frame();
    ASSERT_EQ(label->Label().DrawCount(), 1u);
    auto& tweens = world.AddSubsystem<TweenRunner>();
    // Scale, colour and place all change over the next 20 frames while the draw count must stay at
    // 1: they may alter how the drawn text is shown, not the text itself.
    tweens.TweenScale(label->gameObject(), {0.5f, 0.5f, 1}, 0.2f);
    tweens.TweenColor(*label, label->gameObject(), {0, 1, 0, 1}, 0.2f);
    label->GetComponent<ui::RectTransform>()->anchoredPosition.y += 100;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(label->Label().DrawCount(), 1u);
    // What it shows, and the pixel size it shows at, do.
    label->text = "Level 13";
    Frame();
    EXPECT_EQ(label->Label().DrawCount(), 2u);
    scaler->matchWidthOrHeight = 1;  // 270 x 480 matches either way: nothing changes
    Frame();
    EXPECT_EQ(label->Label().DrawCount(), 2u);
    // Halving the reference doubles the scale, 270 / 540 = 0.5, so the size of 80 now means 40
    // pixels and the text has to be drawn a third time.
    scaler->referenceResolution = {540, 960};
    Frame();
    EXPECT_EQ(label->Label().DrawCount(), 3u);
    EXPECT_EQ(label->Label().Layout().lines.empty(), false);
    // An outline is part of the drawn label, so adding it and switching it off cost one draw each,
    // and its rectangle is empty again afterwards.
    label->gameObject().AddComponent<ui::Outline>();
    Frame();
    EXPECT_EQ(label->Label().DrawCount(), 4u);
    label->GetComponent<ui::Outline>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(label->Label().DrawCount(), 5u);
    EXPECT_TRUE(label->Label().OutlineRect().Empty());
}

TEST_F(UiTextTest, TheOutlineIsDrawnUnderTheTextInItsColour) {
    REQUIRE_PIXELS();
    // A lone "l" is one upright stem, so a row through it crosses the outline, the text and the
    // outline again just once.
    ui::Text* label = Label("l", 100, 800, 800, 400, TextAlignment::MiddleCenter);
    label->color = {1, 1, 1, 1};
    label->fontSize = 200;
    auto* outline = label->gameObject().AddComponent<ui::Outline>();
    outline->effectColor = {0, 0, 1, 1};
    outline->effectDistance = 12;  // 3 pixels
    Frame();
    // Along the middle row: blue, white, blue, over black.
    int row = 230;
    // Spells the row as runs of colours: w for white, b for blue, a dot for black. Blended pixels
    // at the edges are dropped and repeats collapse, so black, blend, blue, blue, blend, white
    // begins as ".bw".
    std::string seen;
    for (int x = 25; x < 225; ++x) {
        Rgba8 c = Pixel(x, row);
        char k = c.r > 200 && c.b > 200 ? 'w' : c.b > 200 ? 'b' : c.r + c.g + c.b < 30 ? '.' : '~';
        if (k != '~' && (seen.empty() || seen.back() != k)) seen += k;
    }
    EXPECT_EQ(seen, ".bwb.");
    // Fading the label fades its outline with it.
    label->color = {1, 1, 1, 0};
    Frame();
    for (int x = 25; x < 225; ++x) EXPECT_LT(Pixel(x, row).b, 5);
}

TEST_F(UiTextTest, ALabelWrapsToItsRectangleUnlessToldNotTo) {
    ui::Text* label = Label("tap the star to win the level", 100, 800, 400, 600, TextAlignment::UpperLeft);
    Frame();
    // The rectangle is 400 units, 100 pixels, wide, and the text at 20 pixels needs more than
    // that. Layout is made without GL, so this test does not ask for pixels.
    EXPECT_GE(label->Label().Layout().lines.size(), 2u);
    for (const TextLine& line : label->Label().Layout().lines)
        EXPECT_LE(line.width, 101) << "100 pixels wide";
    label->wrap = false;
    Frame();
    EXPECT_EQ(label->Label().Layout().lines.size(), 1u);
}

TEST_F(UiTextTest, ABestFitLabelShrinksIntoItsRectangleOutlineAndAll) {
    // 400 x 120 units: 100 x 30 pixels. At 20 pixels the line is far wider.
    ui::Text* label =
        Label("rub out the cloud so the sun can shine", 100, 800, 400, 120, TextAlignment::MiddleLeft);
    label->wrap = false;
    label->bestFit = true;
    label->minSize = 16;  // 4 pixels
    auto* outline = label->gameObject().AddComponent<ui::Outline>();
    outline->effectDistance = 8;  // 2 pixels
    outline->effectColor = {0, 0, 1, 1};
    Frame();
    const TextLabel& drawn = label->Label();
    EXPECT_TRUE(drawn.Fits());
    EXPECT_LT(drawn.PixelSize(), 20);
    EXPECT_GE(drawn.PixelSize(), 4);
    // The 4 is the outline's 2 pixels on either side, so the text itself may take about 96 of the
    // 100 pixels.
    EXPECT_LE(drawn.Layout().width + 4, 100.5f);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(drawn.DrawCount(), 1u) << "fitted once, not every frame";
    if (Drawn()) {
        // The outline's ink too starts inside the rectangle's left edge (x 25).
        Image frame = renderer->ReadPixels();
        // Looks at blue, the outline's colour, where Ink() looks at red. Left-aligned, the ink
        // should start at the edge or at most 2 pixels in.
        int left = kWidth;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.At(x, y).b > 100) left = std::min(left, x);
        EXPECT_GE(left, 25);
        EXPECT_LE(left, 27);
    }
    // A wider rectangle gives the text its authored size back.
    label->GetComponent<ui::RectTransform>()->SetOffsetMax({2100, 1000});
    // The rectangle now spans 2000 x 200 units, 500 x 50 pixels, so 20 pixels fit again and the
    // change of size costs the second draw.
    Frame();
    EXPECT_EQ(drawn.PixelSize(), 20);
    EXPECT_EQ(drawn.DrawCount(), 2u);
}

TEST_F(UiTextTest, ATextThatCannotFitIsDrawnAtTheSmallestSizeAndLoggedOnce) {
    // Keeps the expected warnings out of the test output while the capture still collects them.
    // The last line turns it back on, and the checks are EXPECTs, which carry on after a failure
    // and so still reach it.
    log::SetStderrEnabled(false);
    log::Capture capture;
    auto reports = [&] {
        // Counts only warnings with this wording, so other log lines do not disturb the totals.
        size_t n = 0;
        for (const log::Line& line : capture.Lines())
            n += line.level == log::Level::Warning && line.text.find("does not fit") != std::string::npos;
        return n;
    };
    ui::Text* label =
        Label("rub out the cloud so the sun can shine", 100, 800, 120, 120, TextAlignment::MiddleCenter);
    label->wrap = false;
    label->bestFit = true;
    label->minSize = 48;  // 12 pixels
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(label->Label().Fits());
    EXPECT_EQ(label->Label().PixelSize(), 12);
    EXPECT_FALSE(label->Label().Empty()) << "still drawn";
    EXPECT_EQ(reports(), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "Canvas/Label")) << "naming the label";
    // Every text that spills over is named once.
    label->text = "make the rain stop for the kitten";
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(reports(), 2u);
    log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace engine::test
