/*
 * Turns the component's settings into a request in screen pixels, lets the label update itself
 * from it, and places the resulting quads around the object's position.
 */
#include "engine/text/text_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/frame_builder.h"
#include "engine/render/render_options.h"
#include "engine/text/label_quads.h"
#include "engine/text/text_system.h"

namespace engine {

void TextRenderer::Draw(FrameBuilder& frame) {
    float ppu = frame.PixelsPerUnit();
    float perReference = ppu / kReferencePixelsPerUnit;
    TextRequest request;
    request.text = text;
    request.font = font;
    // At 50 pixels per unit a fontSize of 48 becomes 48 * 0.5 = 24 pixels; tiny sizes stop at 1.
    request.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * perReference)));
    request.wrapWidth = wrapWidth > 0 ? wrapWidth * ppu : 0;
    request.alignment = alignment;
    request.language = language;
    request.outline =
        outlineDistance > 0 ? std::max(1, static_cast<int>(std::lround(outlineDistance * perReference))) : 0;
    label.Update(Fonts(world()), request);
    if (label.Empty()) return;
    const TextLayout& layout = label.Layout();
    float unit = 1 / ppu;
    // Left is negative and up is positive, so factors of 0.5 put the block's middle on the
    // object's position.
    Vec2 topLeft = {-layout.width * unit * HorizontalFactor(alignment),
                    layout.height * unit * VerticalFactor(alignment)};
    AddLabelQuads(frame, label, transform().LocalToWorld(), topLeft, unit, color, outlineColor);
}

}  // namespace engine
