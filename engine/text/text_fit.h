#pragma once
// Best fit: the largest size, from the authored one down to a smallest one,
// at which a text fits its box in both directions, its outline included.
// The same sentence is twice as long in one language as in another, and
// some scripts stand taller than Latin, so a box sized for English needs
// its text to give way rather than spill over the art around it.
//
// Sizes are whole pixels (faces open at whole sizes). The authored size is
// tried first, as most texts fit it; otherwise a binary search over the
// smaller ones takes a handful of layouts: a smaller size needs no more
// lines than a larger one, so each layout halves the sizes left to try.
#include <string_view>

#include "engine/text/text_layout.h"

namespace engine {

class FontLibrary;
struct FontAsset;

struct TextBox {
    float width = 0, height = 0;  // pixels; 0 or less bounds nothing in that direction
    int outline = 0;              // pixels the outline reaches past the text on every side
};

// Whether a laid-out block, with its outline on every side, lies inside the box.
bool FitsBox(const TextLayout& layout, const TextBox& box);

struct FittedText {
    TextLayout layout;
    int pixelSize = 0;  // what it was laid out at
    bool fits = true;   // false: even the smallest size spills over the box
};

// `style.pixelSize` is the largest size and `minPixelSize` the smallest
// (both at least 1; a smallest above the largest is the largest). Lines
// wrap to `style.wrapWidth` at every size, when it is above 0. When not even
// the smallest size fits, the layout is at the smallest size.
FittedText FitText(FontLibrary& fonts, const FontAsset& asset, std::string_view text, TextStyle style,
                   int minPixelSize, const TextBox& box);

}  // namespace engine
