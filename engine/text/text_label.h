#pragma once
// One label's pixels: laid out and drawn into a changing image only when
// what it shows changes (text, font, size, wrap width, alignment, language,
// outline, best-fit box); a colour change costs nothing, as colour is
// applied when drawn.
//
// The image holds the text on its left and, when there is an outline, the
// outline on its right, so both draw from one texture in one batch.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/dynamic_image.h"
#include "engine/text/text_fit.h"
#include "engine/text/text_layout.h"

namespace engine {

class TextSystem;

struct TextRequest {
    std::string_view text;
    std::string_view font;  // a font asset's content path; "" for the built-in chain
    int pixelSize = 32;
    float wrapWidth = 0;  // pixels; 0 or less: no wrapping
    TextAlignment alignment = TextAlignment::UpperLeft;
    TextLanguage language = TextLanguage::Auto;
    float lineSpacing = 1;
    int outline = 0;  // outline radius in pixels; 0 for none
    // Best fit when above 0: the label shrinks from pixelSize down to this
    // until the text, with its outline, fits the box (see FitText).
    int minPixelSize = 0;
    float boxWidth = 0, boxHeight = 0;  // pixels; 0 bounds nothing
};

// The layout a label shows for a request, sizes and outline held to what a
// label can sensibly draw. Without best fit it is at pixelSize and fits.
FittedText LayoutRequest(TextSystem& system, const TextRequest& request);
// The same into `out`, trying best-fit sizes in `spare`.
void LayoutRequest(TextSystem& system, const TextRequest& request, FittedText& out, TextLayout& spare);

class TextLabel {
  public:
    // Lays out and draws again when the request differs from the last one.
    // True when it did.
    bool Update(TextSystem& system, const TextRequest& request);

    DynamicImage& Pixels() { return image; }
    const TextLayout& Layout() const { return fitted.layout; }
    // The pixel size it was laid out at (below the request's with best fit).
    int PixelSize() const { return fitted.pixelSize; }
    // False when best fit could not make the text fit even at its smallest size.
    bool Fits() const { return fitted.fits; }
    // Where the text and the outline lie in the image (the outline's is
    // empty without one). The block's top-left corner is Padding() pixels
    // in from each one's top-left corner.
    ImageRect FillRect() const { return fill; }
    ImageRect OutlineRect() const { return outlineRect; }
    int Padding() const { return pad; }
    bool Empty() const { return fill.Empty(); }
    // How many times it has been laid out and drawn.
    uint64_t DrawCount() const { return draws; }

  private:
    bool Same(const TextRequest& r) const;

    std::string text, font;
    int pixelSize = -1;
    float wrapWidth = 0;
    TextAlignment alignment = TextAlignment::UpperLeft;
    TextLanguage language = TextLanguage::Auto;
    float lineSpacing = 1;
    int outline = 0;
    int minPixelSize = 0;
    float boxWidth = 0, boxHeight = 0;

    // Kept between changes with the pixels drawn before, so a label whose
    // text changes every few frames (a counter) lays out and draws again
    // in memory it already has.
    FittedText fitted;
    TextLayout spare;
    Image ink, grown, both;
    DynamicImage image;
    ImageRect fill, outlineRect;
    int pad = 0;
    uint64_t draws = 0;
};

}  // namespace engine
