#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/frame_builder.h"
#include "engine/render/sprite.h"

namespace engine::ui {
namespace {

// Up to seven points around the centre: triangles of a fan.
constexpr uint32_t kFan[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6};

// Clockwise turn, in radians, from `from` to `to` (both unit vectors), in [0, 2 pi).
float ClockwiseAngle(Vec2 from, Vec2 to) {
    float a = std::atan2(Vec2::Cross(to, from), Vec2::Dot(from, to));
    return a < 0 ? a + 2 * 3.14159265358979f : a;
}

}  // namespace

void Image::OnEnable() {
    // Reading the sprite now puts a bad path in the log when the image appears.
    GetSprite();
    Graphic::OnEnable();
}

void Image::DrawUi(FrameBuilder& frame, const UiDrawContext& ctx) {
    Color c = DrawnColor();
    if (!(c.a > 0)) return;
    const Rect& r = ctx.rect;
    const Affine2& m = ctx.toScreen;
    uint32_t texture = 0;
    if (const Sprite* s = GetSprite()) {
        float w = m.ApplyVector({r.width, 0}).Length(), h = m.ApplyVector({0, r.height}).Length();
        texture = frame.TextureFor(*s, std::max(w, h));
        if (!texture) return;  // a sprite that cannot be drawn draws nothing rather than a white box
    }
    // The part shown, as fractions of the rectangle (u right, v up).
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (type == ImageType::Filled) {
        float amount = std::clamp(fillAmount, 0.0f, 1.0f);
        if (!(amount > 0)) return;
        if (fillMethod == FillMethod::Radial360 && amount < 1) {
            DrawRadial(frame, ctx, texture, amount);
            return;
        }
        if (fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == 1)
                u0 = 1 - amount;
            else
                u1 = amount;
        } else if (fillMethod == FillMethod::Vertical) {
            if (fillOrigin == 1)
                v0 = 1 - amount;
            else
                v1 = amount;
        }
    }
    auto at = [&](float u, float v) { return m.Apply({r.x + u * r.width, r.y + v * r.height}); };
    const Vec2 corners[4] = {at(u0, v1), at(u1, v1), at(u1, v0), at(u0, v0)};
    // Texture rows run from the top.
    const Vec2 uvs[4] = {{u0, 1 - v1}, {u1, 1 - v1}, {u1, 1 - v0}, {u0, 1 - v0}};
    frame.AddQuad(texture, corners, uvs, c);
}

void Image::DrawRadial(FrameBuilder& frame, const UiDrawContext& ctx, uint32_t texture, float amount) {
    // Worked in the square [-1, 1]^2 standing for the rectangle, so a wide
    // image sweeps by its own proportions. A counter-clockwise fill is the
    // mirror image of a clockwise one from the mirrored start.
    static constexpr Vec2 kStarts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    static constexpr Vec2 kCorners[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    bool mirror = !fillClockwise;
    Vec2 s = kStarts[std::clamp(fillOrigin, 0, 3)];
    if (mirror) s.x = -s.x;
    float sweep = amount * 2 * 3.14159265358979f;
    // Where a direction from the centre leaves the square.
    auto edge = [](Vec2 d) { return d * (1 / std::max(std::fabs(d.x), std::fabs(d.y))); };
    Vec2 points[7];
    size_t n = 0;
    points[n++] = {0, 0};
    points[n++] = edge(s);
    // The corners the sweep passes, in the order it meets them.
    float angles[4];
    int order[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) angles[i] = ClockwiseAngle(s, kCorners[i] * (1 / std::sqrt(2.0f)));
    std::sort(order, order + 4, [&](int a, int b) { return angles[a] < angles[b]; });
    for (int i : order)
        if (angles[i] < sweep) points[n++] = kCorners[i];
    float c = std::cos(sweep), sn = std::sin(sweep);
    points[n++] = edge({s.x * c + s.y * sn, -s.x * sn + s.y * c});  // the start turned clockwise by the sweep
    if (mirror)
        for (size_t i = 0; i < n; ++i) points[i].x = -points[i].x;

    const Rect& r = ctx.rect;
    Color colour = DrawnColor();
    Vertex* v = frame.AddTriangles(texture, n, std::span<const uint32_t>(kFan, (n - 2) * 3));
    for (size_t i = 0; i < n; ++i) {
        float u = (points[i].x + 1) * 0.5f, w = (points[i].y + 1) * 0.5f;
        Vec2 p = ctx.toScreen.Apply({r.x + u * r.width, r.y + w * r.height});
        v[i].x = p.x;
        v[i].y = p.y;
        v[i].u = u;
        v[i].v = 1 - w;
        PackColor(colour, v[i]);
    }
}

}  // namespace engine::ui
