// Best fit: the largest size between the smallest and the authored one at
// which a text, outline included, fits its box.
#include "engine/text/text_fit.h"

#include <gtest/gtest.h>

#include "engine/text/text_label.h"
#include "engine/text/text_raster.h"
#include "text_fixture.h"

namespace engine::test {
namespace {

using TextFitTest = TextTest;

// Whether the drawn pixels of a layout, placed in the box as the alignment
// puts the block, stay inside it with the outline around them.
::testing::AssertionResult InkInside(const TextLayout& layout, std::string_view text, const TextStyle& style,
                                     const TextBox& box) {
    Image pixels;
    // The raster adds this margin around the layout, so both ink measurements below take it off
    // again to get back to layout coordinates.
    constexpr int kPad = 2;
    RasterizeText(layout, text, kPad, pixels);
    Ink ink = InkOf(pixels);
    // Ink without pixels has right and bottom at -1, which would give meaningless edges, so a
    // blank drawing passes here.
    if (ink.pixels == 0) return ::testing::AssertionSuccess();
    float inner = box.height - 2.0f * box.outline;
    // Rows are counted from the top of the area inside the outline. With inner 48, a layout 40
    // high and a factor of 0.5, the block starts at 4 and its image at 2. A layout taller than
    // inner gives a negative start, and can still pass if its ink stays inside.
    float top = (inner - layout.height) * VerticalFactor(style.alignment) - kPad;
    float inkTop = top + ink.top, inkBottom = top + ink.bottom + 1;
    // The ink edges are inclusive, hence the + 1. Here the outline is added to the ink instead of
    // taken from the box: ink.right 101 with outline 6 gives 101 - 2 + 1 + 12 = 112, compared with
    // the full box width.
    float inkRight = ink.right - kPad + 1 + 2.0f * box.outline;
    // One pixel of slack on each checked side absorbs rounding and antialiased edges.
    if (inkTop < -1 || inkBottom > inner + 1 || inkRight > box.width + 1)
        return ::testing::AssertionFailure() << "ink rows " << inkTop << ".." << inkBottom << " in " << inner
                                             << ", right edge " << inkRight << " in " << box.width;
    return ::testing::AssertionSuccess();
}

// Authored keeps the full size and fits; Shrunk fits at a smaller size but not at the next one up;
// Overflow ends at the smallest size, capped at the authored one, and still does not fit.
enum class Expect { Authored, Shrunk, Overflow };

TEST_F(TextFitTest, TakesTheLargestSizeThatFitsOrTheSmallestWhenNoneDoes) {
    constexpr int kAuthored = 40;
    // Boxes are given as fractions of the text's own block at the authored
    // size (wrapping off), so the cases hold whatever the font's metrics.
    struct Case {
        const char* what;
        const char* text;
        float width, height;  // of the block at the authored size
        bool wrap;            // lines wrap to the box's width, less the outline
        // Taken from both sides: an outline of 6 on a box 1.02 times the text's width costs 12
        // pixels, more than the 2% to spare for any text narrower than 600, so that case has to
        // shrink.
        int outline;
        int smallest;
        Expect expect;
    };
    const Case cases[] = {
        {"a short word in a roomy box", "Play", 2, 2, false, 0, 10, Expect::Authored},
        {"a wide line", "Rub out the cloud so the sun can shine", 0.6f, 2, false, 0, 10, Expect::Shrunk},
        {"two wrapped lines, too tall for the box", "Rub out the cloud so the sun can shine", 0.7f, 1.2f,
         true, 0, 10, Expect::Shrunk},
        {"right-to-left Arabic", "امسح الغيمة لتشرق الشمس", 0.6f, 2, false, 0, 10, Expect::Shrunk},
        {"Arabic lower than its fonts' line box, but not than its ink", "امسح الغيمة لتشرق الشمس", 1.1f, 0.8f,
         false, 0, 10, Expect::Authored},
        {"Arabic wrapped, its tall lines", "امسح الغيمة لتشرق الشمس", 0.7f, 1.3f, true, 0, 10,
         Expect::Shrunk},
        {"Japanese, broken between kana", "雲を消して太陽を輝かせよう", 0.5f, 1.1f, true, 0, 10,
         Expect::Shrunk},
        {"the outline is part of what must fit", "Level 12", 1.02f, 2, false, 6, 10, Expect::Shrunk},
        {"not even the smallest size fits", "Rub out the cloud so the sun can shine", 0.1f, 2, false, 0, 30,
         Expect::Overflow},
        {"a smallest size above the authored one", "Rub out the cloud", 0.5f, 2, false, 0, 99,
         Expect::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextStyle style;
        style.pixelSize = kAuthored;
        style.alignment = TextAlignment::MiddleCenter;
        // Measured before wrapWidth is set below, since the box fractions refer to the unwrapped
        // block.
        const TextLayout natural = Layout(c.text, style);
        TextBox box{natural.width * c.width, natural.height * c.height, c.outline};
        if (c.wrap) style.wrapWidth = box.width - 2.0f * c.outline;

        FittedText fitted = FitText(system.Library(), system.Asset(""), c.text, style, c.smallest, box);
        TextStyle at = style;
        at.pixelSize = fitted.pixelSize;
        // Laying the text out afresh at the reported size catches a result that pairs one size
        // with the layout of another.
        EXPECT_FLOAT_EQ(fitted.layout.width, Layout(c.text, at).width) << "the layout is the size's own";
        EXPECT_EQ(fitted.fits, FitsBox(fitted.layout, c.text, style, box));
        // FitsBox judges the layout; this checks the claim separately against rasterized pixels.
        if (fitted.fits) {
            EXPECT_TRUE(InkInside(fitted.layout, c.text, style, box));
        }
        switch (c.expect) {
            case Expect::Authored:
                EXPECT_EQ(fitted.pixelSize, kAuthored);
                EXPECT_TRUE(fitted.fits);
                break;
            case Expect::Shrunk: {
                EXPECT_LT(fitted.pixelSize, kAuthored);
                EXPECT_GE(fitted.pixelSize, c.smallest);
                EXPECT_TRUE(fitted.fits);
                // Shows the size is not merely one that fits. As the fitted size is below 40, one
                // more is still within the authored limit.
                at.pixelSize = fitted.pixelSize + 1;
                EXPECT_FALSE(FitsBox(Layout(c.text, at), c.text, style, box))
                    << "one size larger spills over";
                break;
            }
            case Expect::Overflow:
                // The authored size caps the smallest one: 30 gives 30, but 99 gives 40.
                EXPECT_EQ(fitted.pixelSize, std::min(c.smallest, kAuthored));
                EXPECT_FALSE(fitted.fits);
                break;
        }
    }
}

TEST_F(TextFitTest, AWrappedTextShrinksUntilItsLinesFitTheHeight) {
    // Two lines at the authored size, in a box one and a half lines tall.
    const char* text = "Cut the shelf so the ball rides the belt into the basket";
    TextStyle style;
    style.pixelSize = 42;
    style.lineSpacing = 1.05f;
    // The argument is laid out while wrapWidth still has its default, so this is 0.6 of the
    // unwrapped width, too narrow for one line at 42.
    style.wrapWidth = Layout(text, style).width * 0.6f;
    TextLayout tall = Layout(text, style);
    ASSERT_EQ(tall.lines.size(), 2u);
    // 0.75 of two lines is the one and a half lines of height.
    TextBox box{style.wrapWidth, tall.height * 0.75f};
    style.alignment = TextAlignment::MiddleCenter;
    EXPECT_FALSE(InkInside(tall, text, style, box)) << "two lines at 42 spill over";
    FittedText fitted = FitText(system.Library(), system.Asset(""), text, style, 12, box);
    EXPECT_TRUE(fitted.fits);
    EXPECT_LT(fitted.pixelSize, 42);
    EXPECT_TRUE(InkInside(fitted.layout, text, style, box));
    // The wrap width stays fixed while the size falls, so the lines must still keep to it, give or
    // take half a pixel.
    for (const TextLine& line : fitted.layout.lines) EXPECT_LE(line.width, style.wrapWidth + 0.5f);
}

// One request is changed field by field, so each step builds on the values left by the one before.
// Update returns true when the label was laid out again, and DrawCount must agree with the number
// of those calls.
TEST_F(TextFitTest, ALabelLaysOutAgainOnlyWhenItsTextSizeOrBoxChange) {
    TextLabel label;
    TextRequest r;
    r.text = "Rub out the cloud so the sun can shine";
    r.pixelSize = 40;
    r.minPixelSize = 12;
    r.boxWidth = 300;
    r.boxHeight = 60;
    ASSERT_TRUE(label.Update(system, r));
    EXPECT_TRUE(label.Fits());
    EXPECT_LT(label.PixelSize(), 40);
    EXPECT_LE(label.Layout().width, 300.5f);
    // Repeating an identical request must do no work, so the count stays at 1.
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(label.Update(system, r));
    EXPECT_EQ(label.DrawCount(), 1u);

    r.boxWidth = 3000;
    EXPECT_TRUE(label.Update(system, r)) << "a wider box";
    EXPECT_EQ(label.PixelSize(), 40);
    // The width stays at 3000, so the height alone forces this shrink.
    r.boxHeight = 20;
    EXPECT_TRUE(label.Update(system, r)) << "a lower box";
    EXPECT_LT(label.PixelSize(), 40);
    // The box is still 20 high, too low for size 30, so the label stops at 30 and reports that it
    // does not fit.
    r.minPixelSize = 30;
    EXPECT_TRUE(label.Update(system, r)) << "a larger smallest size";
    EXPECT_EQ(label.PixelSize(), 30);
    EXPECT_FALSE(label.Fits());
    // A smallest size of 0 turns fitting off: the label returns to 40 and reports a fit, although
    // the box is still 20 high.
    r.minPixelSize = 0;
    EXPECT_TRUE(label.Update(system, r)) << "best fit off";
    EXPECT_EQ(label.PixelSize(), 40);
    EXPECT_TRUE(label.Fits()) << "without best fit the box is not judged";
    // The first layout plus the four changes; the five repeated frames add nothing.
    EXPECT_EQ(label.DrawCount(), 5u);
}

}  // namespace
}  // namespace engine::test
