#pragma once
// UTF-8 in and out. Labels keep their text as given (no normalisation):
// Vietnamese in composed form shapes best, and that is how the tables hold it.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at `pos`, which moves past it. A malformed or
// truncated sequence reads as U+FFFD and moves one byte, so any bytes at all
// decode without stopping.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

void AppendUtf8(std::string& out, char32_t codePoint);

// Byte length of the last code point of `text` (0 when empty).
size_t LastCodePointLength(std::string_view text);

}  // namespace engine
