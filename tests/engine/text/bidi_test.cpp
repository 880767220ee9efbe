/*
 * Checks bidirectional text in two separate steps: the level each code point gets, and the screen
 * order that levels produce. The level cases go through a helper that decodes UTF-8 and returns
 * the levels as digits, so a whole result compares as one string. The order cases start from
 * levels written by hand, so they don't depend on decoding or level resolution.
 */
#include "engine/text/bidi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/utf8.h"

namespace engine {
namespace {

// One digit per code point: its level.
std::string Levels(std::string_view text, int* base = nullptr) {
    std::vector<char32_t> cps;
    // DecodeUtf8 moves pos past the code point it reads; nothing else advances the loop.
    for (size_t pos = 0; pos < text.size();) cps.push_back(DecodeUtf8(text, pos));
    std::vector<uint8_t> levels;
    int b = ResolveBidiLevels(cps, levels);
    if (base) *base = b;
    std::string out;
    for (uint8_t l : levels) out += static_cast<char>('0' + l);
    return out;
}

TEST(BidiTest, LevelsFollowTheFirstLetterAndTheLettersAroundNumbers) {
    struct Case {
        const char* name;
        const char* text;
        int base;
        const char* levels;
    };
    // There is one digit per code point, not per byte: "ب 1,000.5" has nine, the letter and the
    // space at 1, then seven at 2 because the comma and the dot join the number.
    const Case cases[] = {
        {"Latin", "ab 12", 0, "00000"},
        {"Arabic", "بب", 1, "11"},
        {"a number in Arabic", "بب 12", 1, "11122"},
        {"a number after Latin in Arabic", "ب ab 12", 1, "1122222"},
        {"separators join numbers", "ب 1,000.5", 1, "112222222"},
        {"a percent sign goes with its number", "ب 50%", 1, "11222"},
        {"a comma between words follows the paragraph", "ب, a", 1, "1112"},
        {"Arabic inside Latin", "a بب b", 0, "001100"},
        {"a number after Arabic inside Latin", "a بب 3", 0, "001112"},
        {"no letters at all", "12 34", 0, "00000"},
        {"a mark takes its letter's level", "بَ a", 1, "1112"},
    };
    for (const Case& c : cases) {
        // -1 is no valid level, so a base that was never written fails the check below.
        int base = -1;
        EXPECT_EQ(Levels(c.text, &base), c.levels) << c.name;
        EXPECT_EQ(base, c.base) << c.name;
    }
}

TEST(BidiTest, VisualOrderReversesRightToLeftStretches) {
    struct Case {
        std::vector<uint8_t> levels;
        std::vector<size_t> order;
    };
    // order[i] is the index of the item shown i-th from the left. For {1, 2, 2}, reversing the
    // level 2 stretch gives 0, 2, 1, and reversing everything from level 1 up then gives 1, 2, 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 2}},
        {{1, 1, 1}, {2, 1, 0}},
        {{0, 1, 1, 0}, {0, 2, 1, 3}},
        // Arabic, a number, Arabic: the number keeps its place between them.
        {{1, 2, 1}, {2, 1, 0}},
        // Arabic then a Latin phrase of two runs: the phrase moves left but reads left to right.
        {{1, 2, 2}, {1, 2, 0}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> order;
        VisualOrder(c.levels, order);
        EXPECT_EQ(order, c.order);
    }
}

}  // namespace
}  // namespace engine
