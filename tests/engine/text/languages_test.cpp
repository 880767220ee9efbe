// Every language the game ships draws real glyphs, from the right face, in
// the right direction.
#include <gtest/gtest.h>

#include "engine/text/font_library.h"
#include "engine/text/utf8.h"
#include "text_fixture.h"

namespace engine::test {
namespace {

using LanguagesTest = TextTest;

struct Sample {
    const char* language;
    const char* text;
    const char* family;  // of every run
};

const Sample kSamples[] = {
    {"English", "Level complete", "Noto Sans"},
    {"Chinese", "第一关完成了", "Noto Sans CJK SC"},
    {"Russian", "Уровень пройден", "Noto Sans"},
    {"Portuguese", "Nível concluído", "Noto Sans"},
    {"Arabic", "اكتمل المستوى", "Noto Sans Arabic"},
    {"Greek", "Το επίπεδο ολοκληρώθηκε", "Noto Sans"},
    {"Spanish", "¡Nivel completado, año!", "Noto Sans"},
    {"Korean", "레벨 완료", "Noto Sans CJK KR"},
    {"Japanese", "レベルクリア です", "Noto Sans CJK JP"},
    {"French", "Niveau terminé à l'été", "Noto Sans"},
    {"Vietnamese", "Hoàn thành cấp độ", "Noto Sans"},
};

TEST_F(LanguagesTest, EachLanguageIsDrawnByAFaceThatHasItsCharacters) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.language);
        TextLayout layout = Layout(s.text);
        ASSERT_EQ(layout.lines.size(), 1u);
        ASSERT_FALSE(layout.lines[0].runs.empty());
        for (const TextRun& run : layout.lines[0].runs) {
            ASSERT_NE(run.face, nullptr);
            EXPECT_EQ(run.face->family, s.family) << Families(layout);
            std::string_view piece = std::string_view(s.text).substr(run.begin, run.end - run.begin);
            for (size_t pos = 0; pos < piece.size();) {
                char32_t c = DecodeUtf8(piece, pos);
                EXPECT_TRUE(run.face->Has(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
            }
        }
    }
}

TEST_F(LanguagesTest, GlyphsAreDrawnNotMissingGlyphBoxes) {
    // U+FFFF is in no font: what it draws is the missing-glyph box.
    Image box = Draw("\xEF\xBF\xBF");
    Ink boxInk = InkOf(box);
    ASSERT_GT(boxInk.pixels, 0) << "the missing-glyph box draws something";
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.language);
        std::string_view text = s.text;
        size_t pos = 0;
        DecodeUtf8(text, pos);
        Image first = Draw(text.substr(0, pos));
        Ink ink = InkOf(first);
        EXPECT_GT(ink.pixels, 20) << "the first letter has ink";
        EXPECT_FALSE(first.width == box.width && first.rgba == box.rgba) << "the first letter is not the box";
        // A whole phrase: ink over a fair part of its box, as letters have
        // and an outline-only box has not.
        Image all = Draw(text);
        Ink allInk = InkOf(all);
        double filled = static_cast<double>(allInk.pixels) / (allInk.Width() * allInk.Height());
        EXPECT_GT(filled, 0.08) << allInk.pixels << " of " << allInk.Width() << "x" << allInk.Height();
    }
}

TEST_F(LanguagesTest, HanCharactersTakeTheFaceOfTheirLanguage) {
    struct Case {
        const char* text;
        TextLanguage hint;
        const char* family;
    };
    const Case cases[] = {
        {"直行", TextLanguage::Auto, "Noto Sans CJK SC"},       // Han alone reads as Chinese
        {"直行です", TextLanguage::Auto, "Noto Sans CJK JP"},   // kana make it Japanese
        {"직행 直行", TextLanguage::Auto, "Noto Sans CJK KR"},  // Hangul make it Korean
        {"直行", TextLanguage::Japanese, "Noto Sans CJK JP"},
        {"直行", TextLanguage::Korean, "Noto Sans CJK KR"},
        {"直行", TextLanguage::Chinese, "Noto Sans CJK SC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style;
        style.language = c.hint;
        TextLayout layout = Layout(c.text, style);
        for (const TextLine& line : layout.lines)
            for (const TextRun& run : line.runs) {
                ASSERT_NE(run.face, nullptr);
                EXPECT_EQ(run.face->family, c.family);
            }
    }
    // 直 is drawn differently in Japan and China; the faces really differ.
    TextStyle jp, sc;
    jp.language = TextLanguage::Japanese;
    sc.language = TextLanguage::Chinese;
    EXPECT_NE(Draw("直", jp).rgba, Draw("直", sc).rgba);
}

TEST_F(LanguagesTest, ArabicRunsRightToLeft) {
    // An alif (a tall stroke) first, then a word of low letters: read from
    // the right, the stroke must end up at the right end of the ink.
    auto tallColumns = [](const Image& image) {
        Ink ink = InkOf(image);
        int tallTop = ink.top + ink.Height() / 5;  // well above the low letters
        int minX = image.width, maxX = -1;
        for (int y = ink.top; y < tallTop; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.At(x, y).a >= 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return std::pair{(minX - ink.left) / static_cast<float>(ink.Width()),
                         (maxX - ink.left) / static_cast<float>(ink.Width())};
    };
    auto [arabicFrom, arabicTo] = tallColumns(Draw("ا ببببب"));
    EXPECT_GT(arabicFrom, 0.7f) << "the first letter is drawn at the right";
    EXPECT_GT(arabicTo, 0.9f);
    // The same measure on Latin, where the tall letter comes first on the left.
    auto [latinFrom, latinTo] = tallColumns(Draw("l nnnnn"));
    EXPECT_LT(latinTo, 0.3f);
    (void)latinFrom;
}

TEST_F(LanguagesTest, NumbersAndLatinKeepTheirOrderInsideArabic) {
    struct Case {
        const char* text;
        bool paragraphRtl;
        // Families of the runs from left to right on screen.
        const char* visual;
    };
    const Case cases[] = {
        // "Level 12" in Arabic: the number sits left of the word.
        {"المستوى 12", true, "Noto Sans Arabic | Noto Sans Arabic"},
        {"Rubout مرحبا", false, "Noto Sans | Noto Sans Arabic"},
        {"مرحبا Rubout", true, "Noto Sans | Noto Sans Arabic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout layout = Layout(c.text);
        ASSERT_EQ(layout.lines.size(), 1u);
        const TextLine& line = layout.lines[0];
        EXPECT_EQ(line.rightToLeft, c.paragraphRtl);
        EXPECT_EQ(Families(layout), c.visual);
        for (size_t i = 1; i < line.runs.size(); ++i)
            EXPECT_GE(line.runs[i].x, line.runs[i - 1].x + line.runs[i - 1].width - 0.5f);
    }
    // The digits' run is the leftmost and reads 1 then 2 (left to right).
    std::string text = "المستوى 12";
    TextLayout layout = Layout(text);
    const TextRun& left = layout.lines[0].runs.front();
    EXPECT_EQ(text.substr(left.begin, left.end - left.begin), "12");
    EXPECT_FALSE(left.rightToLeft);
    EXPECT_TRUE(layout.lines[0].runs.back().rightToLeft);
    // Drawn, "12" and "21" differ: the digits are not reversed.
    EXPECT_NE(Draw("المستوى 12").rgba, Draw("المستوى 21").rgba);
}

TEST_F(LanguagesTest, VietnameseMarksStackOnTheirLetter) {
    // ế composed and as e + circumflex + acute: one run, the same ink, and
    // the marks above the height of a capital.
    TextLayout composed = Layout("Tế");
    TextLayout decomposed = Layout("Te\xCC\x82\xCC\x81");
    ASSERT_EQ(composed.lines[0].runs.size(), 1u);
    ASSERT_EQ(decomposed.lines[0].runs.size(), 1u) << "marks stay in their letter's run";
    Ink a = InkOf(Draw("Tế")), b = InkOf(Draw("Te\xCC\x82\xCC\x81")), plain = InkOf(Draw("Te"));
    EXPECT_NEAR(a.top, b.top, 1);
    EXPECT_NEAR(a.Width(), b.Width(), 2);
    EXPECT_LT(a.top, plain.top - 2) << "the stacked marks rise above the T";
}

}  // namespace
}  // namespace engine::test
