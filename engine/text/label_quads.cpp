/*
 * Draws a label as up to two quads cut from one texture. It places the label's image in local
 * space, shifts it onto whole pixels when the scale is one to one, and adds the outline before the
 * text so that the text lies on top.
 */
#include "engine/text/label_quads.h"

#include <cmath>

#include "engine/render/frame_builder.h"
#include "engine/text/text_label.h"

namespace engine {

void AddLabelQuads(FrameBuilder& frame, TextLabel& label, const Affine2& toFrame, Vec2 topLeft,
                   float localPerPixel, Color text, Color outline) {
    if (label.Empty()) return;
    DynamicImage& image = label.Pixels();
    uint32_t texture = frame.TextureFor(image);
    // Without a texture the whole label is skipped.
    if (!texture) return;
    float pad = static_cast<float>(label.Padding()) * localPerPixel;
    // The image reaches beyond the text block by its padding, and y points up, so the corner moves
    // left and up. With a padding of 2 and 0.5 per pixel, (10, 20) becomes (9, 21).
    Vec2 origin = {topLeft.x - pad, topLeft.y + pad};
    Affine2 m = toFrame;
    // One label pixel onto one frame pixel, unrotated: snap to the grid.
    float ppu = frame.PixelsPerUnit();
    float across = localPerPixel * ppu;
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && std::fabs(m.a * across - 1) < 1e-4f &&
        std::fabs(m.d * across - 1) < 1e-4f) {
        Vec2 at = m.Apply(origin);
        Vec2 snapped = {std::round(at.x * ppu) / ppu, std::round(at.y * ppu) / ppu};
        // Just the translation changes, by at most about half a pixel, so both quads move
        // together. At 100 pixels per unit, x 1.237 becomes 1.24.
        m.tx += snapped.x - at.x;
        m.ty += snapped.y - at.y;
    }
    float imageWidth = static_cast<float>(image.Width()), imageHeight = static_cast<float>(image.Height());
    auto quad = [&](ImageRect r, Color c) {
        // Written as a negation so that a NaN alpha is dropped too.
        if (r.Empty() || !(c.a > 0)) return;
        float w = static_cast<float>(r.width) * localPerPixel,
              h = static_cast<float>(r.height) * localPerPixel;
        // The rectangle's x and y pick the part of the texture, not the place: both quads start at
        // origin and so overlap. Corners and uvs run in the same order from the top left, with v
        // growing downwards while y falls.
        const Vec2 corners[4] = {m.Apply(origin), m.Apply({origin.x + w, origin.y}),
                                 m.Apply({origin.x + w, origin.y - h}), m.Apply({origin.x, origin.y - h})};
        float u0 = static_cast<float>(r.x) / imageWidth, u1 = static_cast<float>(r.x + r.width) / imageWidth;
        float v0 = static_cast<float>(r.y) / imageHeight,
              v1 = static_cast<float>(r.y + r.height) / imageHeight;
        const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        frame.AddQuad(texture, corners, uvs, c);
    };
    quad(label.OutlineRect(), {outline.r, outline.g, outline.b, outline.a * text.a});
    quad(label.FillRect(), text);
}

}  // namespace engine
