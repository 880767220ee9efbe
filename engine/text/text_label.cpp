/*
 * Turns a text request into one image holding the text and, beside it, its outline. LayoutRequest
 * limits the sizes and lays out either at one size or through FitText; Update calls it only when
 * the request differs from the stored one, then rasterizes, grows the outline and replaces the
 * image. The rectangles it sets tell the drawing code where each copy lies.
 */
#include "engine/text/text_label.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/log/log.h"
#include "engine/text/text_raster.h"
#include "engine/text/text_system.h"

namespace engine {
namespace {

// Between the text and the outline, so filtering never bleeds one into the other.
constexpr int kGap = 2;
// Past these a label is a mistake (a whole table in one line, a size typed
// wrong), not something to spend seconds and megabytes drawing.
constexpr int kMaxPixelSize = 1024;
constexpr int kMaxOutline = 32;
constexpr int kMaxSide = 8192;

}  // namespace

FittedText LayoutRequest(TextSystem& system, const TextRequest& r) {
    FittedText out;
    TextLayout spare;
    LayoutRequest(system, r, out, spare);
    return out;
}

void LayoutRequest(TextSystem& system, const TextRequest& r, FittedText& out, TextLayout& spare) {
    TextStyle style;
    style.pixelSize = std::clamp(r.pixelSize, 1, kMaxPixelSize);
    style.wrapWidth = r.wrapWidth;
    style.alignment = r.alignment;
    style.language = r.language;
    style.lineSpacing = r.lineSpacing;
    const FontAsset& asset = system.Asset(r.font);
    // Without best fit the box is never looked at, so fits is true however far the text runs.
    if (r.minPixelSize <= 0) {
        LayoutText(system.Library(), asset, r.text, style, out.layout);
        out.pixelSize = style.pixelSize;
        out.fits = true;
        return;
    }
    TextBox box{r.boxWidth, r.boxHeight, std::clamp(r.outline, 0, kMaxOutline)};
    FitText(system.Library(), asset, r.text, style, r.minPixelSize, box, out, spare);
}

// Compares the values as requested, before any clamping, so an out-of-range size still matches
// itself next time. A new label's pixelSize of -1 differs from every valid size, so its first such
// request is drawn.
bool TextLabel::Same(const TextRequest& r) const {
    return pixelSize == r.pixelSize && wrapWidth == r.wrapWidth && alignment == r.alignment &&
           language == r.language && lineSpacing == r.lineSpacing && outline == r.outline &&
           minPixelSize == r.minPixelSize && boxWidth == r.boxWidth && boxHeight == r.boxHeight &&
           text == r.text && font == r.font;
}

bool TextLabel::Update(TextSystem& system, const TextRequest& r) {
    if (Same(r)) return false;
    text.assign(r.text);
    font.assign(r.font);
    pixelSize = r.pixelSize;
    wrapWidth = r.wrapWidth;
    alignment = r.alignment;
    language = r.language;
    lineSpacing = r.lineSpacing;
    outline = r.outline;
    minPixelSize = r.minPixelSize;
    boxWidth = r.boxWidth;
    boxHeight = r.boxHeight;
    ++draws;
    // The same clamp as for the box in LayoutRequest, so the outline drawn is the one the fit
    // allowed for.
    int radius = std::clamp(outline, 0, kMaxOutline);

    LayoutRequest(system, r, fitted, spare);
    const TextLayout& layout = fitted.layout;

    // Emptied first, so the early returns below leave Empty() true.
    fill = outlineRect = {};
    if (layout.lines.empty() || layout.width <= 0) {
        image.Clear();
        return true;
    }
    // Glyphs may reach a little past their advance; the outline further.
    pad = radius + 2;
    // Checked before any pixels are made. Width 100 with radius 3 has pad 5, so one copy is 110
    // across and both with the gap 222.
    float across = layout.width + 2.0f * pad;
    if (radius > 0) across = across * 2 + kGap;
    if (across > kMaxSide || layout.height + 2.0f * pad > kMaxSide) {
        // The request is already stored, so repeating it returns at Same and does not log again.
        log::Warning("text: a label of {:.0f} x {:.0f} pixels is too large to draw (\"{}\")", layout.width,
                     layout.height, std::string_view(text).substr(0, 40));
        image.Clear();
        return true;
    }
    RasterizeText(layout, text, pad, ink);
    fill = {0, 0, ink.width, ink.height};
    if (radius == 0) {
        image.Replace(ink);
        return true;
    }
    GrowOutline(ink, static_cast<float>(radius), grown);
    both.width = ink.width * 2 + kGap;
    both.height = ink.height;
    // Zeroed on each draw, which keeps the gap columns transparent even in reused memory.
    both.rgba.assign(static_cast<size_t>(both.width) * static_cast<size_t>(both.height) * 4, 0);
    size_t row = static_cast<size_t>(ink.width) * 4, wide = static_cast<size_t>(both.width) * 4;
    for (int y = 0; y < ink.height; ++y) {
        std::memcpy(&both.rgba[static_cast<size_t>(y) * wide], &ink.rgba[static_cast<size_t>(y) * row], row);
        // Reads grown with ink's row length and height, so the two must be the same size. For ink
        // 110 wide, the outline's row starts 448 bytes in, at pixel 112, where outlineRect begins.
        std::memcpy(&both.rgba[static_cast<size_t>(y) * wide + row + kGap * 4],
                    &grown.rgba[static_cast<size_t>(y) * row], row);
    }
    outlineRect = {ink.width + kGap, 0, ink.width, ink.height};
    image.Replace(both);
    return true;
}

}  // namespace engine
