#include "engine/destructible/outline_simplify.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace engine {
namespace {

// Distance from p to the segment ab, in the units of the points.
double SegmentDistance(LatticePoint p, LatticePoint a, LatticePoint b) {
    const double abx = b.x - a.x, aby = b.y - a.y, apx = p.x - a.x, apy = p.y - a.y;
    const double len2 = abx * abx + aby * aby;
    if (len2 == 0) return std::sqrt(apx * apx + apy * apy);
    double t = (apx * abx + apy * aby) / len2;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double dx = apx - t * abx, dy = apy - t * aby;
    return std::sqrt(dx * dx + dy * dy);
}

// Douglas-Peucker between the points kept from the start.
std::vector<Vec2> Simplify(std::span<const LatticePoint> points, float tolerance, std::vector<bool> keep) {
    const size_t n = points.size();
    std::vector<Vec2> out;
    if (n < 3) {
        for (LatticePoint p : points) out.push_back({p.x * 0.5f, p.y * 0.5f});
        return out;
    }
    // Doubled units: the tolerance doubles too. Points exactly on the line
    // are always dropped.
    const double limit = std::max(0.0, 2.0 * static_cast<double>(tolerance)) + 1e-9;

    // The ring is cut at its first point and at the point farthest from it,
    // and each half is simplified as an open path.
    size_t far = 0;
    double best = -1;
    for (size_t i = 1; i < n; ++i) {
        const double dx = points[i].x - points[0].x, dy = points[i].y - points[0].y;
        const double d = dx * dx + dy * dy;
        if (d > best) {
            best = d;
            far = i;
        }
    }
    keep[0] = keep[far] = true;
    std::vector<std::pair<size_t, size_t>> stack;
    for (size_t from = 0; from < n;) {
        size_t to = from + 1;
        while (to < n && !keep[to]) ++to;
        stack.push_back({from, to});  // n stands for 0 again
        from = to;
    }
    while (!stack.empty()) {
        auto [from, to] = stack.back();
        stack.pop_back();
        if (to - from < 2) continue;
        const LatticePoint a = points[from], b = points[to % n];
        size_t split = 0;
        double worst = -1;
        for (size_t i = from + 1; i < to; ++i) {
            const double d = SegmentDistance(points[i], a, b);
            if (d > worst) {
                worst = d;
                split = i;
            }
        }
        if (worst <= limit) continue;
        keep[split] = true;
        stack.push_back({from, split});
        stack.push_back({split, to});
    }
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back({points[i].x * 0.5f, points[i].y * 0.5f});
    return out;
}

}  // namespace

std::vector<Vec2> SimplifyOutline(std::span<const LatticePoint> points, float tolerance) {
    return Simplify(points, tolerance, std::vector<bool>(points.size(), false));
}

std::vector<Vec2> SimplifyOutline(std::span<const LatticePoint> points, float tolerance,
                                  LatticePoint corner) {
    const size_t n = points.size();
    std::vector<bool> keep(n, false);
    auto onEdge = [&](LatticePoint p) { return p.x == 0 || p.y == 0 || p.x == corner.x || p.y == corner.y; };
    for (size_t i = 0; i < n; ++i) {
        const LatticePoint p = points[i];
        if (!onEdge(p)) continue;
        // Where it turns: it leaves or joins the edge, or goes round a corner of the box.
        const LatticePoint a = points[(i + n - 1) % n], b = points[(i + 1) % n];
        keep[i] =
            static_cast<int64_t>(p.x - a.x) * (b.y - p.y) != static_cast<int64_t>(p.y - a.y) * (b.x - p.x);
    }
    return Simplify(points, tolerance, std::move(keep));
}

}  // namespace engine
