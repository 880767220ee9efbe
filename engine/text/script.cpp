/*
 * Sorts single code points into scripts, bidi types and line-breaking classes by fixed ranges.
 * ScriptOf is the base: BidiTypeOf and BreaksAroundIdeograph build on its answer and add the cases
 * where the script alone is not enough. The rest are plain membership tests. Nothing is stored, so
 * calls may come in any order, and a code point outside the listed ranges gets a fallback: Other,
 * L or false.
 */
#include "engine/text/script.h"

namespace engine {
namespace {

// Both ends are included.
bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Besides accents this takes in the joiners 0x200C and 0x200D and the variation selectors from
// 0xFE00. ScriptOf then calls them Inherited and BidiTypeOf calls them Mark, so ResolveBidiLevels
// keeps them with the character before.
bool IsCombiningMark(char32_t c) {
    return In(c, 0x0300, 0x036F) || In(c, 0x0483, 0x0489) || In(c, 0x0591, 0x05BD) || c == 0x05BF ||
           In(c, 0x05C1, 0x05C2) || In(c, 0x05C4, 0x05C5) || c == 0x05C7 || In(c, 0x0610, 0x061A) ||
           In(c, 0x064B, 0x065F) || c == 0x0670 || In(c, 0x06D6, 0x06DC) || In(c, 0x06DF, 0x06E4) ||
           In(c, 0x06E7, 0x06E8) || In(c, 0x06EA, 0x06ED) || In(c, 0x08D3, 0x08FF) || In(c, 0x1AB0, 0x1AFF) ||
           In(c, 0x1DC0, 0x1DFF) || In(c, 0x20D0, 0x20FF) || In(c, 0x302A, 0x302F) || In(c, 0x3099, 0x309A) ||
           In(c, 0xFE00, 0xFE0F) || In(c, 0xFE20, 0xFE2F) || c == 0x200D || c == 0x200C;
}

}  // namespace

// The first matching test wins and several ranges overlap, so the order of the tests is part of
// the result.
Script ScriptOf(char32_t c) {
    // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The neighbours
    // stay outside: '@' becomes 0x60, and '[' becomes 0x7B, just past 'z'.
    if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::Latin : Script::Common;
    // Must come before the script blocks, which contain marks of their own: 0x064B lies in the
    // Arabic range and 0x3099 in the Hiragana one.
    if (IsCombiningMark(c)) return Script::Inherited;
    // 0xD7 and 0xF7 are the multiplication and division signs in the middle of the letters; they
    // fall through to Common.
    if (c == 0xAA || c == 0xBA || (In(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7)) return Script::Latin;
    // The full-width letters from 0xFF21 and 0xFF41 must be caught here, before the Common test
    // takes the rest of the full-width forms.
    if (In(c, 0x0250, 0x02AF) || In(c, 0x1D00, 0x1D7F) || In(c, 0x1E00, 0x1EFF) || In(c, 0x2C60, 0x2C7F) ||
        In(c, 0xA720, 0xA7FF) || In(c, 0xAB30, 0xAB6F) || In(c, 0xFF21, 0xFF3A) || In(c, 0xFF41, 0xFF5A))
        return Script::Latin;
    // The Greek question mark and the raised dot are punctuation, though they sit among the
    // letters.
    if (In(c, 0x0370, 0x03FF)) return (c == 0x037E || c == 0x0387) ? Script::Common : Script::Greek;
    if (In(c, 0x1F00, 0x1FFF)) return Script::Greek;
    if (In(c, 0x0400, 0x052F) || In(c, 0x1C80, 0x1C8F) || In(c, 0x2DE0, 0x2DFF) || In(c, 0xA640, 0xA69F))
        return Script::Cyrillic;
    if (In(c, 0x0590, 0x05FF) || In(c, 0xFB1D, 0xFB4F)) return Script::Hebrew;
    // The exceptions inside also cover the tatweel (0x0640) and the digits 0x0660 to 0x0669, which
    // BidiTypeOf therefore handles itself. The digits 0x06F0 to 0x06F9 are not among them and come
    // out as Arabic.
    if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) || In(c, 0xFB50, 0xFDFF) ||
        In(c, 0xFE70, 0xFEFF)) {
        // The Arabic comma, semicolon and question mark serve other scripts too.
        if (c == 0x060C || c == 0x061B || c == 0x061F || c == 0x0640 || In(c, 0x0660, 0x0669))
            return Script::Common;
        return Script::Arabic;
    }
    if (In(c, 0x3040, 0x309F)) return Script::Hiragana;
    if (In(c, 0x30A0, 0x30FF) || In(c, 0x31F0, 0x31FF) || In(c, 0xFF66, 0xFF9F)) return Script::Katakana;
    if (In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xA960, 0xA97F) || In(c, 0xAC00, 0xD7FF) ||
        In(c, 0xFFA0, 0xFFDC))
        return Script::Hangul;
    // 0x3005, 0x3007 and the numerals from 0x3021 lie within the CJK punctuation block, so they
    // have to be tested before it turns them into Common.
    if (In(c, 0x2E80, 0x2FDF) || c == 0x3005 || c == 0x3007 || In(c, 0x3021, 0x3029) ||
        In(c, 0x3038, 0x303B) || In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||
        In(c, 0x20000, 0x3FFFF))
        return Script::Han;
    // Punctuation, symbols, CJK punctuation and full-width forms.
    if (In(c, 0x80, 0xBF) || c == 0xD7 || c == 0xF7 || In(c, 0x02B0, 0x02FF) || In(c, 0x2000, 0x2BFF) ||
        In(c, 0x3000, 0x303F) || In(c, 0xFE10, 0xFE1F) || In(c, 0xFE30, 0xFE6F) || In(c, 0xFF00, 0xFFEF) ||
        In(c, 0xFFF0, 0xFFFF) || In(c, 0x1F000, 0x1FAFF))
        return Script::Common;
    return Script::Other;
}

bool IsCjk(Script s) {
    return s == Script::Han || s == Script::Hiragana || s == Script::Katakana || s == Script::Hangul;
}

// These are ISO 15924 codes. Common, Inherited and Other share "Zyyy", so a caller that wants a
// real script for a space or a mark has to take it from the text around it.
const char* ScriptTag(Script s) {
    switch (s) {
        case Script::Latin:
            return "Latn";
        case Script::Greek:
            return "Grek";
        case Script::Cyrillic:
            return "Cyrl";
        case Script::Arabic:
            return "Arab";
        case Script::Hebrew:
            return "Hebr";
        case Script::Han:
            return "Hani";
        case Script::Hiragana:
            return "Hira";
        case Script::Katakana:
            return "Kana";
        case Script::Hangul:
            return "Hang";
        case Script::Common:
        case Script::Inherited:
        case Script::Other:
            break;
    }
    return "Zyyy";
}

BidiType BidiTypeOf(char32_t c) {
    // Digits are settled before the script is asked for: ScriptOf calls '5' Common, which would
    // make it Neutral, and 0x06F5 Arabic, which would make it R.
    if (c >= '0' && c <= '9') return BidiType::Number;
    if (In(c, 0x0660, 0x0669) || In(c, 0x06F0, 0x06F9) || In(c, 0xFF10, 0xFF19)) return BidiType::Number;
    Script s = ScriptOf(c);
    switch (s) {
        case Script::Inherited:
            return BidiType::Mark;
        case Script::Arabic:
        case Script::Hebrew:
            return BidiType::R;
        case Script::Common:
            // The tatweel stretches Arabic words; it is a letter of them.
            if (c == 0x0640) return BidiType::R;
            return BidiType::Neutral;
        // Other has to go on to the range test below, because ScriptOf has no name for scripts
        // such as Syriac.
        default:
            break;
    }
    // Syriac, Thaana, N'Ko and the rest of the right-to-left block.
    if (In(c, 0x0700, 0x08FF) || In(c, 0x10800, 0x10FFF) || In(c, 0x1E800, 0x1EFFF)) return BidiType::R;
    // Whatever is not listed counts as a left-to-right letter, and can therefore set the direction
    // of a paragraph.
    return BidiType::L;
}

// ResolveBidiLevels asks this for a single neutral with a number directly on both sides: "12:30"
// is joined, "1, 2" is not, because of the space.
bool IsNumberSeparator(char32_t c) {
    return c == '.' || c == ',' || c == ':' || c == '/' || c == 0x066B || c == 0x066C;
}

// Several in a row are taken together, so all of "+$5" becomes one number.
bool IsNumberAffix(char32_t c) {
    return c == '%' || c == '#' || c == '$' || c == '+' || c == '-' || c == 0x00B0 || c == 0x00A2 ||
           c == 0x00A3 || c == 0x00A5 || c == 0x20AC || c == 0x066A || c == 0x2030;
}

// A no-break space is left out on purpose.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0x2009 || c == 0x200B; }

bool BreaksAroundIdeograph(char32_t c) {
    Script s = ScriptOf(c);
    // Hangul is left out although IsCjk includes it: Korean separates words with spaces, so a
    // syllable is not a break point by itself.
    if (s == Script::Han || s == Script::Hiragana || s == Script::Katakana) return true;
    // CJK punctuation and full-width forms sit between ideographs too.
    return In(c, 0x3000, 0x303F) || In(c, 0xFF01, 0xFF60);
}

// Closing brackets, stops, the long-vowel mark 0x30FC and small kana such as 0x3063 and 0x30E3
// belong to the character before them, so a break must not come between.
bool MayNotStartLine(char32_t c) {
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3009:
        case 0x300B:
        case 0x3015:
        case 0x30FC:
        case 0x3063:
        case 0x30C3:
        case 0x3083:
        case 0x3085:
        case 0x3087:
        case 0x30E3:
        case 0x30E5:
        case 0x30E7:
        case ')':
        case ']':
        case '}':
        case ',':
        case '.':
        case '!':
        case '?':
        case ':':
        case ';':
        case 0x2026:
            return true;
        default:
            return false;
    }
}

// The opening partners of brackets listed in MayNotStartLine: 0x300C opens what 0x300D closes.
// Straight quotes are in neither list, since the same sign opens and closes.
bool MayNotEndLine(char32_t c) {
    switch (c) {
        case 0xFF08:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3008:
        case 0x300A:
        case 0x3014:
        case '(':
        case '[':
        case '{':
            return true;
        default:
            return false;
    }
}

}  // namespace engine
