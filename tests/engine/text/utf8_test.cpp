/*
 * Checks UTF-8 decoding, encoding and last-code-point measurement against fixed byte strings.
 * Decode runs DecodeUtf8 over a whole string, so one table can compare complete results, and the
 * second test feeds AppendUtf8's output back through it. Bad input must come out as U+FFFD, one
 * for each byte that fits no valid sequence.
 */
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    // DecodeUtf8 moves pos itself, which is why the loop header has no increment; the loop ends
    // only because each call advances at least one byte, bad bytes included.
    for (size_t pos = 0; pos < s.size();) out.push_back(DecodeUtf8(s, pos));
    return out;
}

TEST(Utf8Test, DecodesEveryLengthAndTurnsBadBytesIntoReplacements) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    const Case cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two, three and four bytes", "\xC3\xA9\xE1\xBA\xBF\xF0\x9F\x98\x80", {0xE9, 0x1EBF, 0x1F600}},
        {"a stray continuation byte", "a\x80z", {'a', 0xFFFD, 'z'}},
        {"a sequence cut short at the end", "a\xE1\xBA", {'a', 0xFFFD, 0xFFFD}},
        {"a sequence cut short by a letter",
         "\xE1"
         "b",
         {0xFFFD, 'b'}},
        {"an overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"a surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"past Unicode", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.name;
}

TEST(Utf8Test, EncodesWhatItDecodesAndMeasuresTheLastCodePoint) {
    std::string s;
    for (char32_t c : {U'a', U'é', U'ế', U'😀'}) AppendUtf8(s, c);
    EXPECT_EQ(Decode(s), (std::vector<char32_t>{U'a', U'é', U'ế', U'😀'}));
    EXPECT_EQ(LastCodePointLength(s), 4u);
    EXPECT_EQ(LastCodePointLength("ab"), 1u);
    EXPECT_EQ(LastCodePointLength("a\xC3\xA9"), 2u);
    EXPECT_EQ(LastCodePointLength("a\xA9"), 1u) << "a malformed tail goes a byte at a time";
    EXPECT_EQ(LastCodePointLength(""), 0u);
}

}  // namespace
}  // namespace engine
