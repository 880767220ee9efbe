/*
 * Draws a label in two steps: sizes are converted from canvas units to whole screen pixels for the
 * label's update, then the finished block is placed back in canvas units and handed on as quads.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/text/label_quads.h"
#include "engine/text/text_system.h"
#include "engine/ui/outline.h"

namespace engine::ui {

void Text::DrawUi(FrameBuilder& frame, const UiDrawContext& ctx) {
    float s = ctx.scaleFactor > 0 ? ctx.scaleFactor : 1;
    const Outline* outline = GetComponent<Outline>();
    bool outlined = outline && outline->Enabled() && outline->effectDistance > 0;
    TextRequest request;
    request.text = text;
    request.font = font;
    request.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * s)));
    // Zero stands for no wrapping, so a wrapped label in an empty rectangle still asks for at
    // least 1.
    request.wrapWidth = wrap ? std::max(1.0f, ctx.rect.width * s) : 0;
    request.alignment = alignment;
    request.language = language;
    request.lineSpacing = lineSpacing;
    request.outline = outlined ? std::max(1, static_cast<int>(std::lround(outline->effectDistance * s))) : 0;
    label.Update(Fonts(world()), request);
    if (label.Empty()) return;

    const TextLayout& layout = label.Layout();
    const Rect& r = ctx.rect;
    float unit = 1 / s;  // canvas units a label pixel spans
    float blockWidth = layout.width * unit, blockHeight = layout.height * unit;
    // y points up, so the block hangs from the top edge: height 100, block 40 and factor 0.5 put
    // its top at r.y + 70.
    Vec2 topLeft = {r.x + (r.width - blockWidth) * HorizontalFactor(alignment),
                    r.y + r.height - (r.height - blockHeight) * VerticalFactor(alignment)};
    Color outlineColor = outlined ? outline->effectColor : Color::Clear();
    AddLabelQuads(frame, label, ctx.toScreen, topLeft, unit, DrawnColor(), outlineColor);
}

}  // namespace engine::ui
