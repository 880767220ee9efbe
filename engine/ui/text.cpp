/*
 * Turns a label's settings into a pixel-based text request and draws the result as quads.
 * RequestIn converts canvas units to pixels, LaidOut passes the request to the cached label, and
 * both DrawUi and LayOutAhead go through LaidOut, so preparing ahead asks for the same thing as
 * drawing.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/text/label_quads.h"
#include "engine/text/text_system.h"
#include "engine/ui/outline.h"

namespace engine::ui {
namespace {

// Rounds to the nearest pixel but never below 1: 40 units at scale 0.5 give 20, and 0.2 units at
// scale 1 give 1.
int Pixels(float units, float scale) { return std::max(1, static_cast<int>(std::lround(units * scale))); }

}  // namespace

TextRequest Text::RequestIn(const Rect& rect, float scale) const {
    float s = scale > 0 ? scale : 1;
    const Outline* outline = GetComponent<Outline>();
    bool outlined = outline && outline->Enabled() && outline->effectDistance > 0;
    TextRequest request;
    request.text = text;
    request.font = font;
    request.pixelSize = Pixels(static_cast<float>(fontSize), s);
    request.alignment = alignment;
    request.language = language;
    request.lineSpacing = lineSpacing;
    request.outline = outlined ? Pixels(outline->effectDistance, s) : 0;
    float width = rect.width * s;
    if (bestFit) {
        // The outline is part of what must fit, so the text wraps inside it.
        request.minPixelSize = std::min(Pixels(static_cast<float>(minSize), s), request.pixelSize);
        request.boxWidth = std::max(1.0f, width);
        request.boxHeight = std::max(1.0f, rect.height * s);
        // Taken off after boxWidth is set: 200 units at scale 2 with a 2-unit outline give a
        // 400-pixel box and a 392-pixel wrap width.
        width -= 2.0f * static_cast<float>(request.outline);
    }
    // 0 means no wrapping, so a wrapped label in a very narrow rectangle asks for at least 1.
    request.wrapWidth = wrap ? std::max(1.0f, width) : 0;
    return request;
}

TextRequest Text::LaidOut(const Rect& rect, float s) {
    TextRequest request = RequestIn(rect, s);
    bool laid = label.Update(Fonts(world()), request);
    // Remembers only the last reported text, so an unchanged text is not logged again on later
    // layouts.
    if (laid && !label.Fits() && overflowLogged != text) {
        overflowLogged = text;
        log::Warning(
            "{}: \"{}\" does not fit its {:.0f} x {:.0f} box even at size {}: it takes {:.0f} x {:.0f}",
            DescribeForLog(), std::string_view(text).substr(0, 60), request.boxWidth, request.boxHeight,
            label.PixelSize(), label.Layout().width, label.Layout().height);
    }
    return request;
}

void Text::LayOutAhead(const Rect& rect, float scale) { LaidOut(rect, scale > 0 ? scale : 1); }

void Text::DrawUi(FrameBuilder& frame, const UiDrawContext& ctx) {
    float s = ctx.scaleFactor > 0 ? ctx.scaleFactor : 1;
    // Has to run before the label's emptiness and layout are read below.
    TextRequest request = LaidOut(ctx.rect, s);
    if (label.Empty()) return;

    const TextLayout& layout = label.Layout();
    Rect r = ctx.rect;
    float unit = 1 / s;  // canvas units a label pixel spans
    if (bestFit) {
        // Kept inside with its outline, whatever the alignment.
        float inset = static_cast<float>(request.outline) * unit;
        r = {r.x + inset, r.y + inset, std::max(0.0f, r.width - 2 * inset),
             std::max(0.0f, r.height - 2 * inset)};
    }
    float blockWidth = layout.width * unit, blockHeight = layout.height * unit;
    // Y grows upward, so the offset is taken down from the top edge: height 100, block 40 and
    // factor 0.5 put the top at 70 above r.y.
    Vec2 topLeft = {r.x + (r.width - blockWidth) * HorizontalFactor(alignment),
                    r.y + r.height - (r.height - blockHeight) * VerticalFactor(alignment)};
    const Outline* outline = GetComponent<Outline>();
    // A positive request.outline means RequestIn found the component, so the pointer is followed
    // only when it is set.
    Color outlineColor = request.outline > 0 ? outline->effectColor : Color::Clear();
    AddLabelQuads(frame, label, ctx.toScreen, topLeft, unit, DrawnColor(), outlineColor);
}

}  // namespace engine::ui
