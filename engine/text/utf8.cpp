/*
 * Converts between UTF-8 bytes and code points, and measures the last code point of a text.
 * Decoding checks the lead byte, the length, the continuation bytes and finally the value; failing
 * a check yields the replacement character and one byte of progress.
 */
#include "engine/text/utf8.h"

namespace engine {

// Needs pos < text.size(). For E2 82 AC the lead leaves 2, the next byte makes it 0x82 and the
// last 0x20AC, the euro sign.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    // Smallest value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        least = 0x10000;
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    // The last byte needed must lie inside the text: at pos 3 of 5 bytes, a three-byte form would
    // need index 5.
    if (pos + static_cast<size_t>(extra) >= text.size()) {
        ++pos;
        return kReplacementCharacter;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + static_cast<size_t>(i));
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacementCharacter;
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so a bad value is written as the three bytes of
    // U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t LastCodePointLength(std::string_view text) {
    if (text.empty()) return 0;
    size_t start = text.size() - 1;
    // Step back over continuation bytes, at most three.
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    // If decoding from here ends exactly at the end, the tail is one code point. For "a" followed
    // by a stray 0x80 it stops after the "a", so the length is 1.
    size_t pos = start;
    DecodeUtf8(text, pos);
    // A malformed tail decodes one byte at a time; drop just the last one then.
    return pos == text.size() ? text.size() - start : 1;
}

}  // namespace engine
