#pragma once
// Best fit: the largest size, from the authored one down to a smallest one,
// at which a text fits its box in both directions, its outline included.
// The same sentence is twice as long in one language as in another, and
// some scripts stand taller than Latin, so a box sized for English needs
// its text to give way rather than spill over the art around it.
//
// Across, the lines' advances must fit. Down, the glyphs' ink must, placed
// as the alignment puts the block in the box: the fonts' line box would be
// simpler but Noto Sans Arabic keeps room for marks stacked high above and
// below (its line box is over two ems), and fitting that room would shrink
// every one-line Arabic label by a third for ink that is not there.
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

// How far the glyphs of a layout reach, in pixels from the block's top
// (a line of capitals starts some way below it). Empty when nothing inks.
struct InkExtent {
    float top = 0, bottom = 0;
    bool Empty() const { return !(bottom > top); }
};
InkExtent InkOf(const TextLayout& layout, std::string_view text);

// Whether a text laid out with `style` fits the box, outline and all, where
// the style's alignment places the block.
bool FitsBox(const TextLayout& layout, std::string_view text, const TextStyle& style, const TextBox& box);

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
// The same into `out`, trying sizes in `spare`: a caller that keeps both
// fits again without allocating.
void FitText(FontLibrary& fonts, const FontAsset& asset, std::string_view text, TextStyle style,
             int minPixelSize, const TextBox& box, FittedText& out, TextLayout& spare);

}  // namespace engine
