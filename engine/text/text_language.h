#pragma once
// The language a label is written in, when the game knows it. It decides
// which regional face of a CJK collection draws Han characters (the same
// code point is drawn differently in Japanese, Korean and Chinese). Auto
// picks by the characters: kana mean Japanese, Hangul Korean, Han alone
// Chinese.
#include <cstdint>
#include <string_view>

namespace engine {

enum class TextLanguage : uint8_t {
    Auto,
    English,
    Chinese,
    Russian,
    Portuguese,
    Arabic,
    Greek,
    Spanish,
    Korean,
    Japanese,
    French,
    Vietnamese,
};

// "JP", "KR", "SC", or "" for languages that need no CJK face of their own.
std::string_view CjkRegion(TextLanguage language);

}  // namespace engine
