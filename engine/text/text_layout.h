#pragma once
// Lays a label's text out in pixels: paragraphs at '\n', lines wrapped to a
// width, each line cut into runs of one font, script and direction, and the
// runs put in visual order.
//
// Fonts: each character goes to the first font of the chain that has it;
// spaces, digits and punctuation stay with the font around them when it has
// them. Direction: a paragraph whose first letter is Arabic (or Hebrew)
// runs right to left; numbers and Latin words inside it keep their own
// left-to-right order, and an Arabic phrase inside a left-to-right
// paragraph is kept right to left. HarfBuzz shapes each run (Arabic joining,
// Vietnamese marks) with its script and direction. Wrapping breaks after
// spaces, and between ideographs or kana, but never before closing or after
// opening punctuation; a word longer than the line breaks between characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text/script.h"
#include "engine/text/text_language.h"

namespace engine {

class FontLibrary;
struct FontAsset;
struct FontFace;

enum class TextAlignment : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 at the left (or top), 0.5 in the middle, 1 at the right (or bottom).
float HorizontalFactor(TextAlignment alignment);
float VerticalFactor(TextAlignment alignment);

struct TextStyle {
    int pixelSize = 32;   // the em size in output pixels
    float wrapWidth = 0;  // pixels; 0 or less: lines break only at '\n'
    TextAlignment alignment = TextAlignment::UpperLeft;
    TextLanguage language = TextLanguage::Auto;
    float lineSpacing = 1;  // times the fonts' line height
};

struct TextRun {
    size_t begin = 0, end = 0;  // bytes of the text, in logical order
    // The face that draws it; when no font of the chain has the characters,
    // the chain's first face (which draws its missing-glyph box). Null only
    // when no font of the chain opens at all.
    const FontFace* face = nullptr;
    Script script = Script::Common;
    bool rightToLeft = false;
    int level = 0;  // bidirectional embedding level (odd: right to left)
    float x = 0;    // left edge in the block, pixels
    float width = 0;
};

struct TextLine {
    size_t begin = 0, end = 0;  // bytes, logical order, trailing spaces left out
    std::vector<TextRun> runs;  // visual order, left to right
    float x = 0;                // left edge in the block
    float width = 0;
    float baseline = 0;        // from the top of the block
    bool rightToLeft = false;  // its paragraph's direction
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0, height = 0;  // the block: the widest line, and every line
    float ascent = 0, descent = 0, lineHeight = 0;
    std::string_view region;  // the CJK face region used ("JP", "KR", "SC"), "" when none was chosen
};

TextLayout LayoutText(FontLibrary& fonts, const FontAsset& asset, std::string_view text,
                      const TextStyle& style);
// The same into `out`, reusing its lines and runs: with the font library's
// working memory, laying a label out again at a size it has had allocates
// nothing.
void LayoutText(FontLibrary& fonts, const FontAsset& asset, std::string_view text, const TextStyle& style,
                TextLayout& out);

// What LayoutText works in, kept by the font library between calls.
struct LayoutWork {
    std::vector<char32_t> cps;
    std::vector<size_t> bytes;  // start of each code point in the text, plus the end
    std::vector<int> font;      // index into the chain's faces
    std::vector<Script> script;
    std::vector<uint8_t> level;
    std::vector<BidiType> bidi;
    std::vector<const FontFace*> faces;  // per chain entry; null when missing or not yet asked for
    std::vector<bool> asked;             // per chain entry: whether the library was asked for it
    std::vector<TextRun> logical;
    std::vector<uint8_t> runLevels;
    std::vector<size_t> order;
    std::vector<std::pair<size_t, size_t>> ranges;
    std::string piece;
};

}  // namespace engine
