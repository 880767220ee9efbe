/*
 * Prepares a caller's polygon for ear clipping and maps the triangles back to the caller's point
 * numbers. Two lists run side by side: the cleaned ring of positions and, in kept, the original
 * index of each. The checks all come before the first write to out, so a failure leaves it as it
 * was.
 */
#include "engine/geometry/triangulate.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/ear_clipping.h"

namespace engine {

bool Triangulate(std::span<const Vec2> points, std::vector<uint32_t>& out, std::string& error) {
    // Drop repeats (a closing point equal to the first one included).
    std::vector<uint32_t> kept;
    for (uint32_t i = 0; i < points.size(); ++i)
        if (kept.empty() || !(points[kept.back()] == points[i])) kept.push_back(i);
    while (kept.size() > 1 && points[kept.front()] == points[kept.back()]) kept.pop_back();
    if (kept.size() < 3) {
        error = "needs at least three distinct points";
        return false;
    }
    for (uint32_t i : kept)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            error = "has a point that is not a finite number";
            return false;
        }

    geometry::Ring ring;
    ring.reserve(kept.size());
    double lo[2] = {points[kept[0]].x, points[kept[0]].y}, hi[2] = {lo[0], lo[1]};
    for (uint32_t i : kept) {
        ring.push_back({points[i].x, points[i].y});
        lo[0] = std::min(lo[0], ring.back().x);
        lo[1] = std::min(lo[1], ring.back().y);
        hi[0] = std::max(hi[0], ring.back().x);
        hi[1] = std::max(hi[1], ring.back().y);
    }
    // The area tolerance scales with the shape, so a shape in pixels and one
    // in world units are judged alike.
    const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    const double area = geometry::SignedArea(ring);
    // For a shape 100 units across, the bound is 1e-6 * 100 * 100 = 0.01 square units.
    if (std::fabs(area) <= 1e-6 * extent * extent) {
        error = "has no area";
        return false;
    }
    if (area < 0) {
        // Both lists turn together, or ring[i] would no longer be the point at kept[i].
        std::reverse(ring.begin(), ring.end());
        std::reverse(kept.begin(), kept.end());
    }

    // Authored points are exact: only equal points are one.
    constexpr geometry::Tolerance kAuthored{.straightSine = 1e-6, .weldAbsolute = 0, .weldRelative = 0};
    std::vector<geometry::Piece> triangles;
    if (!geometry::EarClip(ring, kAuthored, geometry::WhenStuck::Fail, triangles)) {
        error = "has edges that cross (no ear left to clip)";
        return false;
    }
    // Clipping can succeed with no triangles, since corners that go straight on are cut away
    // without making one.
    if (triangles.empty()) {
        error = "has no area";
        return false;
    }
    // Pieces count in ring positions; with a repeat dropped, position 2 may be the caller's point
    // 3.
    for (const geometry::Piece& t : triangles)
        for (int i : t) out.push_back(kept[static_cast<size_t>(i)]);
    return true;
}

}  // namespace engine
