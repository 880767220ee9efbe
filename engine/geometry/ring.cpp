/*
 * Holds the tolerance tests for points and corners, the signed area sum, and a cleanup that
 * repeats both tests over a ring until a pass drops nothing.
 */
#include "engine/geometry/ring.h"

#include <algorithm>
#include <cmath>

namespace engine::geometry {

bool Tolerance::Same(Point a, Point b) const {
    const double d2 = Distance2(a, b);
    if (d2 < weldAbsolute * weldAbsolute) return true;
    // Inclusive, so equal points match even when both welds are 0; the scale comes from a alone.
    return d2 <= weldRelative * weldRelative * std::max(1.0, a.x * a.x + a.y * a.y);
}

double Tolerance::Turn(Point a, Point b, Point c) const {
    const double t = Cross(a, b, c);
    // The cross product is both edge lengths times the sine, so the sine is compared without
    // dividing.
    const double scale = std::sqrt(Distance2(a, b) * Distance2(b, c));
    if (scale == 0 || std::fabs(t) <= straightSine * scale) return 0;
    return t;
}

double SignedArea(std::span<const Point> ring) {
    double twice = 0;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        const Point a = ring[i], b = ring[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5;
}

void CleanRing(Ring& r, const Tolerance& tolerance) {
    Ring kept;
    bool changed = true;
    while (changed && r.size() >= 3) {
        changed = false;
        kept.clear();
        const size_t n = r.size();
        for (size_t i = 0; i < n; ++i) {
            // Measured from the last point kept; a drop changes its neighbours' corners, hence
            // another pass.
            const Point prev = kept.empty() ? r[n - 1] : kept.back();
            const Point cur = r[i], next = r[(i + 1) % n];
            if (tolerance.Same(cur, next) || tolerance.Turn(prev, cur, next) == 0) {
                changed = true;
                continue;
            }
            kept.push_back(cur);
        }
        r.swap(kept);
    }
    if (r.size() < 3) r.clear();
}

}  // namespace engine::geometry
