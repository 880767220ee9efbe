// Lines, wrapping and alignment.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace engine::test {
namespace {

using LayoutTest = TextTest;

// begin and end are byte offsets into the whole text, with end exclusive, so the text must be the
// one that was laid out.
std::string LineText(std::string_view text, const TextLine& line) {
    return std::string(text.substr(line.begin, line.end - line.begin));
}

TEST_F(LayoutTest, WrapsAtSpacesWithinTheWidth) {
    std::string text = "tap the star to win";
    TextStyle style;
    style.pixelSize = 40;
    // Measured without wrapping first, so the limit follows the installed font's real widths. At
    // 0.55 of the full width the text cannot fit on one line.
    float full = Layout(text, style).width;
    style.wrapWidth = full * 0.55f;
    TextLayout layout = Layout(text, style);
    ASSERT_GE(layout.lines.size(), 2u);
    std::string joined;
    for (const TextLine& line : layout.lines) {
        std::string s = LineText(text, line);
        EXPECT_LE(line.width, style.wrapWidth + 1) << s;
        EXPECT_NE(s.front(), ' ');
        EXPECT_NE(s.back(), ' ') << "trailing spaces are not part of a line";
        // Puts back the one space dropped at each break, so the joined lines equal the text only
        // if nothing else was lost.
        joined += (joined.empty() ? "" : " ") + s;
    }
    EXPECT_EQ(joined, text) << "nothing lost, breaks only at spaces";
    // y grows downwards, so a later line has the larger baseline.
    EXPECT_GT(layout.lines[1].baseline, layout.lines[0].baseline);
    // Line height counts only between baselines: three lines are ascent + descent + 2 * lineHeight
    // high.
    EXPECT_NEAR(layout.height, layout.ascent + layout.descent + (layout.lines.size() - 1) * layout.lineHeight,
                0.01);
}

TEST_F(LayoutTest, IdeographsBreakAnywhereButBeforeClosingPunctuation) {
    std::string text = "我们一起去玩吧。好吗";
    TextStyle style;
    style.pixelSize = 20;  // an ideograph is 20 pixels wide
    // At 20 pixels each, 45 holds two ideographs (40), 65 and 70 hold three (60), and 125 holds
    // six (120).
    for (float width : {45.0f, 65.0f, 70.0f, 125.0f}) {
        SCOPED_TRACE(width);
        style.wrapWidth = width;
        TextLayout layout = Layout(text, style);
        ASSERT_GE(layout.lines.size(), 2u);
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            std::string s = LineText(text, layout.lines[i]);
            EXPECT_LE(layout.lines[i].width, width + 1) << s;
            // rfind from position 0 can match only at the start, so this tests for a prefix; 0
            // would mean the line begins with the full stop.
            EXPECT_NE(s.rfind("。", 0), 0u) << "line " << i << " starts with a full stop";
        }
    }
}

TEST_F(LayoutTest, AWordLongerThanTheLineBreaksBetweenLetters) {
    std::string text = "incomprehensibilities";
    TextStyle style;
    style.pixelSize = 30;
    style.wrapWidth = 100;
    TextLayout layout = Layout(text, style);
    ASSERT_GE(layout.lines.size(), 3u);
    std::string joined;
    for (const TextLine& line : layout.lines) {
        EXPECT_LE(line.width, 101);
        // A line that took nothing would leave the same text for the next one, and wrapping would
        // make no progress.
        EXPECT_GT(line.end, line.begin) << "every line takes at least one letter";
        // Joined without a space, since a break inside a word drops nothing.
        joined += LineText(text, line);
    }
    EXPECT_EQ(joined, text);
}

TEST_F(LayoutTest, NewlinesStartParagraphsAndEmptyTextHasNoLines) {
    // The middle line is the empty paragraph between the two newlines: it has no width but still
    // takes its place. Only wholly empty text gives no lines.
    TextLayout layout = Layout("one\n\nthree");
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.lines[1].width, 0);
    EXPECT_TRUE(Layout("").lines.empty());
    EXPECT_EQ(Layout("").height, 0);
}

TEST_F(LayoutTest, LinesAlignWithinTheBlock) {
    std::string text = "a long first line\nshort";
    struct Case {
        TextAlignment alignment;
        float factor;  // where the short line sits in the spare width
    };
    // The vertical half of the alignment varies too, but only the horizontal half may move x
    // within the block.
    for (Case c : {Case{TextAlignment::UpperLeft, 0}, Case{TextAlignment::MiddleCenter, 0.5f},
                   Case{TextAlignment::LowerRight, 1}}) {
        TextStyle style;
        style.alignment = c.alignment;
        TextLayout layout = Layout(text, style);
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_EQ(layout.lines[0].x, 0) << "the widest line fills the block";
        EXPECT_EQ(layout.width, layout.lines[0].width);
        // With a block 200 wide and a short line of 60, the spare is 140, so x is 0, 70 or 140 for
        // left, centre and right.
        float spare = layout.width - layout.lines[1].width;
        EXPECT_NEAR(layout.lines[1].x, spare * c.factor, 0.5f);
        // A run's x is measured from the block, not from its line, so nobody should add the line's
        // x again.
        EXPECT_NEAR(layout.lines[1].runs[0].x, layout.lines[1].x, 0.01f) << "runs carry the line's offset";
    }
}

TEST_F(LayoutTest, TextIsSizedByThePixelSize) {
    TextStyle small, big;
    small.pixelSize = 20;
    big.pixelSize = 40;
    TextLayout a = Layout("Rubout", small), b = Layout("Rubout", big);
    // Widths need not scale exactly with the size, so any ratio from 1.85 to 2.15 passes.
    EXPECT_NEAR(b.width / a.width, 2, 0.15);
    EXPECT_NEAR(b.lineHeight / a.lineHeight, 2, 0.15);
}

}  // namespace
}  // namespace engine::test
