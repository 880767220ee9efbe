/*
 * Measures how far a layout's glyphs reach, tests that against a box and searches for the largest
 * pixel size that passes. FitText lays the text out at one size after another and asks FitsBox
 * about each layout; FitsBox checks the width first and needs InkOf only when the height is
 * bounded too. Runs hold byte offsets, so a layout must be passed with the same text it was made
 * from.
 */
#include "engine/text/text_fit.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "engine/text/font_library.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

// Wrapping lets a line run half a pixel past its width; so does the fit.
constexpr float kSlack = 0.5f;

}  // namespace

InkExtent InkOf(const TextLayout& layout, std::string_view text) {
    InkExtent ink;
    bool any = false;
    for (const TextLine& line : layout.lines)
        for (const TextRun& run : line.runs) {
            if (!run.face || run.end > text.size()) continue;
            auto* font = static_cast<TTF_Font*>(run.face->font);
            // Cut at the run's end but not at its start, so pos stays an offset into the whole
            // text while decoding stops at the run.
            std::string_view piece = text.substr(0, run.end);
            for (size_t pos = run.begin; pos < run.end;) {
                char32_t c = DecodeUtf8(piece, pos);
                int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
                if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY, &advance) !=
                    0)
                    continue;
                if (maxY <= minY) continue;  // a space
                // Glyph metrics count up from the baseline, layout positions down from the block's
                // top: baseline 30 with maxY 22 and minY -5 gives ink from 8 to 35.
                float top = line.baseline - static_cast<float>(maxY);
                float bottom = line.baseline - static_cast<float>(minY);
                ink.top = any ? std::min(ink.top, top) : top;
                ink.bottom = any ? std::max(ink.bottom, bottom) : bottom;
                any = true;
            }
        }
    return ink;
}

bool FitsBox(const TextLayout& layout, std::string_view text, const TextStyle& style, const TextBox& box) {
    float outline = static_cast<float>(std::max(0, box.outline));
    if (box.width > 0 && layout.width + 2 * outline > box.width + kSlack) return false;
    if (box.height > 0 && !layout.lines.empty()) {
        float inner = box.height - 2 * outline;
        if (inner + kSlack < 0) return false;
        InkExtent ink = InkOf(layout, text);
        if (ink.Empty()) return true;
        // Negative when the line box is taller than the room, which alone is no misfit: inner 40,
        // height 60 and factor 0.5 give -10, and ink from 12 to 45 lands at 2 to 35.
        float blockTop = (inner - layout.height) * VerticalFactor(style.alignment);
        if (blockTop + ink.top < -kSlack || blockTop + ink.bottom > inner + kSlack) return false;
    }
    return true;
}

FittedText FitText(FontLibrary& fonts, const FontAsset& asset, std::string_view text, TextStyle style,
                   int minPixelSize, const TextBox& box) {
    FittedText out;
    TextLayout spare;
    FitText(fonts, asset, text, style, minPixelSize, box, out, spare);
    return out;
}

void FitText(FontLibrary& fonts, const FontAsset& asset, std::string_view text, TextStyle style,
             int minPixelSize, const TextBox& box, FittedText& out, TextLayout& spare) {
    const int largest = std::max(1, style.pixelSize);
    const int smallest = std::clamp(minPixelSize, 1, largest);
    auto layAt = [&](int size, TextLayout& into) {
        style.pixelSize = size;
        LayoutText(fonts, asset, text, style, into);
    };

    out.pixelSize = largest;
    layAt(largest, out.layout);
    out.fits = FitsBox(out.layout, text, style, box);
    if (out.fits || smallest == largest) return;

    // The largest size below the authored one that fits: [low, high] holds
    // the sizes not yet ruled out.
    int low = smallest, high = largest - 1;
    bool found = false;
    while (low <= high) {
        // Rounds up. With sizes 10 to 19 left it tries 15; if that fails 12, if that fits 14, and
        // if that fails 13.
        int mid = low + (high - low + 1) / 2;
        layAt(mid, spare);
        if (FitsBox(spare, text, style, box)) {
            // The best layout so far moves to out, and the one it replaces becomes memory for the
            // next try.
            std::swap(out.layout, spare);
            out.pixelSize = mid;
            found = true;
            low = mid + 1;
        } else {
            if (!found) {
                // Kept in case nothing fits: the last one tried is the smallest.
                std::swap(out.layout, spare);
                out.pixelSize = mid;
            }
            high = mid - 1;
        }
    }
    out.fits = found;
}

}  // namespace engine
