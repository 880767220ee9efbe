#include "engine/destructible/stamp_mask.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The stamps invert such a matrix, so a determinant near zero is refused; a NaN or infinity among
// the linear terms makes it non-finite.
bool Usable(const Affine2& m) {
    const float det = m.Determinant();
    return std::isfinite(det) && std::fabs(det) > 1e-12f && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The pixels a box of continuous pixel coordinates touches, inside the bitmap.
PixelBox Touched(float x0, float y0, float x1, float y1, int width, int height) {
    if (!(x0 <= x1) || !(y0 <= y1)) return {};
    const float big = 1e8f;
    x0 = std::clamp(x0, -big, big);
    y0 = std::clamp(y0, -big, big);
    x1 = std::clamp(x1, -big, big);
    y1 = std::clamp(y1, -big, big);
    PixelBox b{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
               static_cast<int>(std::floor(x1)) + 1, static_cast<int>(std::floor(y1)) + 1};
    return b.Intersect({0, 0, width, height});
}

StampMask Allocate(const PixelBox& box) {
    StampMask mask;
    mask.box = box;
    mask.cover.assign(static_cast<size_t>(box.Width()) * static_cast<size_t>(box.Height()), 0);
    return mask;
}

}  // namespace

StampMask CircleStamp(int width, int height, const Affine2& pixelToWorld, Vec2 centre, float radius) {
    if (!(radius > 0) || !std::isfinite(radius) || !Usable(pixelToWorld)) return {};
    const Affine2 worldToPixel = pixelToWorld.Inverse();
    const Vec2 c = worldToPixel.Apply(centre);
    // The circle's extent in the bitmap, one pixel more for the soft rim.
    const float ex =
        radius * std::sqrt(worldToPixel.a * worldToPixel.a + worldToPixel.c * worldToPixel.c) + 1;
    const float ey =
        radius * std::sqrt(worldToPixel.b * worldToPixel.b + worldToPixel.d * worldToPixel.d) + 1;
    const PixelBox box = Touched(c.x - ex, c.y - ey, c.x + ex, c.y + ey, width, height);
    if (box.Empty()) return {};
    StampMask mask = Allocate(box);
    const float a = pixelToWorld.a, b = pixelToWorld.b, cc = pixelToWorld.c, d = pixelToWorld.d;
    // A pixel step covers at most this much world distance in any direction,
    // so the rim is at most half of it either side of the circle: inside that
    // band a pixel is whole (255) and outside it untouched (0), the values the
    // rim formula gives there, and only the band is worked out pixel by pixel.
    const float reach = 0.5f * std::sqrt(a * a + b * b + cc * cc + d * d) * 1.01f + radius * 1e-4f;
    const float inner = std::max(0.0f, radius - reach), outer = radius + reach;
    const float inner2 = inner * inner, outer2 = outer * outer;
    // Along a row the squared distance is a parabola in x, so where it
    // lies beyond the band (or within it) comes from two square roots a
    // row: only pixels near the rim are worked out one by one. The margin
    // is for rounding: a thousandth of the radius, far above what float
    // arithmetic loses, and a twentieth of a pixel step.
    const double margin = 1e-3 * outer + 0.05 * reach;
    const double qa = double{a} * a + double{b} * b;
    const double qb = double{a} * cc + double{b} * d, qc = double{cc} * cc + double{d} * d;
    // The pixels of row qy whose squared distance is below r * r, as [lo, hi].
    auto within = [&](double qy, double r, int& lo, int& hi) {
        const double bq = qb * qy, cq = qc * qy * qy - r * r;
        const double disc = bq * bq - qa * cq;
        lo = box.x1;
        hi = box.x0 - 1;
        if (!(r > 0) || !(disc >= 0)) return;
        const double root = std::sqrt(disc), q0 = (-bq - root) / qa, q1 = (-bq + root) / qa;
        // Pixel x has its centre at qx = x + 0.5 - c.x.
        lo = static_cast<int>(std::max<double>(std::ceil(q0 - 0.5 + c.x), box.x0));
        hi = static_cast<int>(std::min<double>(std::floor(q1 - 0.5 + c.x), box.x1 - 1));
    };
    const size_t stride = static_cast<size_t>(box.Width());
    for (int y = box.y0; y < box.y1; ++y) {
        const float qy = static_cast<float>(y) + 0.5f - c.y;
        uint8_t* const line = mask.cover.data() + static_cast<size_t>(y - box.y0) * stride;
        auto row = [&](int x) -> uint8_t& { return line[x - box.x0]; };
        int lo, hi, wholeLo, wholeHi;
        within(qy, outer + margin, lo, hi);
        within(qy, inner - margin, wholeLo, wholeHi);
        if (wholeLo <= wholeHi) std::fill(&row(wholeLo), &row(wholeHi) + 1, uint8_t{255});
        for (int x = lo; x <= hi; ++x) {
            if (x == wholeLo && wholeLo <= wholeHi) {
                x = wholeHi;
                continue;
            }
            const float qx = static_cast<float>(x) + 0.5f - c.x;
            const float ux = a * qx + cc * qy, uy = b * qx + d * qy;  // world offset from the centre
            const float d2 = ux * ux + uy * uy;
            if (d2 >= outer2) continue;
            if (d2 < inner2) {
                row(x) = 255;
                continue;
            }
            const float dist = std::sqrt(d2);
            float coverage = 1;
            if (dist > 0) {
                // World distance covered by one pixel step across the rim.
                const float gx = (a * ux + b * uy) / dist, gy = (cc * ux + d * uy) / dist;
                const float step = std::sqrt(gx * gx + gy * gy);
                coverage = step > 0 ? std::clamp(0.5f + (radius - dist) / step, 0.0f, 1.0f)
                                    : (dist <= radius ? 1.0f : 0.0f);
            }
            row(x) = static_cast<uint8_t>(std::lround(coverage * 255));
        }
    }
    return mask;
}

StampMask ImageStamp(int width, int height, const Affine2& pixelToWorld, const AlphaBitmap& shape,
                     const Affine2& shapeToWorld) {
    if (shape.Empty() || !Usable(pixelToWorld) || !Usable(shapeToWorld)) return {};
    const Affine2 worldToPixel = pixelToWorld.Inverse();
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 corner : corners) {
        const Vec2 p = worldToPixel.Apply(shapeToWorld.Apply(corner));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const PixelBox box = Touched(x0, y0, x1, y1, width, height);
    if (box.Empty()) return {};
    StampMask mask = Allocate(box);
    // Bitmap pixel to the image's unit square, then to its pixels.
    const Affine2 toShape = shapeToWorld.Inverse() * pixelToWorld;
    const float sw = static_cast<float>(shape.Width()), sh = static_cast<float>(shape.Height());
    size_t k = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x, ++k) {
            const Vec2 u = toShape.Apply({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // k advances in the loop header, so skipped pixels keep their 0 and the rest stay
            // aligned. Leaving out 1 keeps the lookup inside the image: 0.75 of a width of 8 reads
            // column 6.
            if (u.x < 0 || u.y < 0 || u.x >= 1 || u.y >= 1) continue;
            mask.cover[k] = shape.At(static_cast<int>(u.x * sw), static_cast<int>(u.y * sh));
        }
    return mask;
}

}  // namespace engine
