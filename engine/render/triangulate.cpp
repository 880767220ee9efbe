/*
 * Cuts a polygon outline into triangles by ear clipping. The outline becomes a ring of indices
 * into the points, cleaned of adjacent repeats and turned counter-clockwise; corners are then cut
 * off one at a time until three are left. The output thus refers to the caller's own point order,
 * and a failure leaves it at the length it came with.
 */
#include "engine/render/triangulate.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) { return Vec2::Cross(a - o, b - o); }

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

}  // namespace

bool Triangulate(std::span<const Vec2> points, std::vector<uint32_t>& out, std::string& error) {
    // Drop repeats (a closing point equal to the first one included).
    std::vector<uint32_t> ring;
    for (uint32_t i = 0; i < points.size(); ++i)
        if (ring.empty() || !(points[ring.back()] == points[i])) ring.push_back(i);
    while (ring.size() > 1 && points[ring.front()] == points[ring.back()]) ring.pop_back();
    if (ring.size() < 3) {
        error = "needs at least three distinct points";
        return false;
    }
    for (uint32_t i : ring)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            error = "has a point that is not a finite number";
            return false;
        }

    // Sums to twice the signed area, positive for counter-clockwise: the unit square gives 2.
    double area = 0;
    Vec2 lo = points[ring[0]], hi = lo;
    for (size_t i = 0; i < ring.size(); ++i) {
        Vec2 a = points[ring[i]], b = points[ring[(i + 1) % ring.size()]];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, a.x), std::max(hi.y, a.y)};
    }
    // Tolerances scale with the shape, so a shape in pixels and one in
    // world units clip alike.
    Vec2 extent = hi - lo;
    // In squared units, to match the cross products it is compared with: a 100 by 50 shape gets
    // 0.01.
    float eps = 1e-6f * std::max(extent.x * extent.x, extent.y * extent.y);
    if (std::fabs(area) * 0.5 <= eps) {
        error = "has no area";
        return false;
    }
    if (area < 0) std::reverse(ring.begin(), ring.end());

    size_t start = out.size();
    // A pass removes one point or returns, so n - 3 passes are enough and this is only a backstop.
    size_t guard = ring.size() * ring.size() + 8;
    size_t i = 0;
    while (ring.size() > 3 && guard-- > 0) {
        size_t n = ring.size();
        bool clipped = false;
        // i carries over between passes; after a cut it already stands on the corner that
        // followed.
        for (size_t tries = 0; tries < n && !clipped; ++tries, i = (i + 1) % n) {
            uint32_t ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            Vec2 a = points[ia], b = points[ib], c = points[ic];
            float turn = Cross(a, b, c);
            if (std::fabs(turn) <= eps) {
                // A point on a straight edge adds nothing; leave it out.
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (turn < 0) continue;  // reflex corner: not an ear
            bool empty = true;
            for (uint32_t j : ring) {
                if (j == ia || j == ib || j == ic) continue;
                Vec2 p = points[j];
                // Another index at a corner's own position, where the outline touches itself, must
                // not block the ear.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c, eps)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Takes back this call's triangles only; what the caller had in the list before stays.
            out.resize(start);
            error = "has edges that cross (no ear left to clip)";
            return false;
        }
        if (i >= ring.size()) i = 0;
    }
    if (ring.size() == 3) {
        Vec2 a = points[ring[0]], b = points[ring[1]], c = points[ring[2]];
        // A flat remainder is dropped without an error, as long as earlier cuts gave triangles.
        if (Cross(a, b, c) > eps) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    }
    if (out.size() == start) {
        error = "has no area";
        return false;
    }
    return true;
}

}  // namespace engine
