#pragma once
// What the layout needs to know about a character: its writing system, its
// direction class and where a line may break around it. The tables cover the
// game's eleven languages closely and everything else roughly (an unknown
// script is a left-to-right letter that any font covering it may draw).
#include <cstdint>

namespace engine {

enum class Script : uint8_t {
    Common,     // spaces, digits, punctuation, symbols: take the script around them
    Inherited,  // combining marks: belong to the character before
    Latin,
    Greek,
    Cyrillic,
    Arabic,
    Hebrew,
    Han,
    Hiragana,
    Katakana,
    Hangul,
    Other,
};

Script ScriptOf(char32_t c);

// Han, kana and Hangul: drawn by the CJK faces.
bool IsCjk(Script s);

// The ISO 15924 tag HarfBuzz shapes a run of the script with.
const char* ScriptTag(Script s);

// Direction classes, reduced to what a label needs.
enum class BidiType : uint8_t {
    L,        // left-to-right letter
    R,        // right-to-left letter (Arabic, Hebrew)
    Number,   // digits, Western and Arabic-Indic
    Neutral,  // spaces, punctuation, symbols
    Mark,     // combining mark: takes the type of the character before
};

BidiType BidiTypeOf(char32_t c);

// Separators that join two numbers into one ("1,000", "3.5", "12:30").
bool IsNumberSeparator(char32_t c);
// Signs that belong to a number next to them ("50%", "$5").
bool IsNumberAffix(char32_t c);

bool IsSpace(char32_t c);
// Ideographs and kana may break on either side, except where these say not.
bool BreaksAroundIdeograph(char32_t c);
// Closing punctuation, and the small kana and prolonged-sound mark, which
// Japanese never puts at the start of a line.
bool MayNotStartLine(char32_t c);
// Opening brackets and quotes, which never end a line.
bool MayNotEndLine(char32_t c);

}  // namespace engine
