#include "engine/physics/polygon_decomposition.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/convex_merge.h"
#include "engine/geometry/ear_clipping.h"
#include "engine/geometry/ring.h"

namespace engine {
namespace {

// Turns flatter than this (sine of the angle) count as straight: such points
// add nothing to a shape and only make Box2D's hull fragile. Points closer
// than the welding distance are one, as Box2D has them.
constexpr geometry::Tolerance kBodies{
    .straightSine = 1e-4, .weldAbsolute = kPolygonWeldDistance, .weldRelative = 0};

geometry::Ring ToRing(std::span<const Vec2> points) {
    geometry::Ring r;
    r.reserve(points.size());
    for (Vec2 v : points) r.push_back({v.x, v.y});
    return r;
}

std::vector<Vec2> ToPoints(const geometry::Ring& ring) {
    std::vector<Vec2> out;
    out.reserve(ring.size());
    for (geometry::Point p : ring) out.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return out;
}

std::vector<Vec2> PointsOf(const geometry::Piece& piece, const std::vector<Vec2>& p) {
    std::vector<Vec2> out;
    out.reserve(piece.size());
    for (int i : piece) out.push_back(p[static_cast<size_t>(i)]);
    return out;
}

float TurnSine(Vec2 a, Vec2 b, Vec2 c) {
    float l1 = (b - a).Length(), l2 = (c - b).Length();
    if (l1 <= 0 || l2 <= 0) return 0;
    return Vec2::Cross(b - a, c - b) / (l1 * l2);
}

bool Welded(Vec2 a, Vec2 b) { return (a - b).SqrLength() < kPolygonWeldDistance * kPolygonWeldDistance; }

}  // namespace

float PolygonArea(std::span<const Vec2> points) {
    if (points.size() < 3) return 0;
    double twice = 0;
    Vec2 origin = points[0];
    for (size_t i = 1; i + 1 < points.size(); ++i)
        twice += static_cast<double>(Vec2::Cross(points[i] - origin, points[i + 1] - origin));
    return static_cast<float>(twice * 0.5);
}

std::vector<Vec2> CleanConvexPolygon(std::span<const Vec2> points) {
    std::vector<Vec2> flipped(points.begin(), points.end());
    if (PolygonArea(flipped) < 0) std::reverse(flipped.begin(), flipped.end());
    geometry::Ring clean = ToRing(flipped);
    geometry::CleanRing(clean, kBodies);
    if (clean.size() < 3) return {};
    std::vector<Vec2> ring = ToPoints(clean);
    size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        if (TurnSine(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n]) <= 0) return {};
        // Box2D welds close points anywhere in the polygon, not just neighbours.
        for (size_t j = i + 1; j < n; ++j)
            if (Welded(ring[i], ring[j])) return {};
    }
    if (PolygonArea(ring) < kPolygonMinArea) return {};
    return ring;
}

std::vector<std::vector<Vec2>> DecomposePolygon(std::span<const Vec2> outline, int maxVertices) {
    if (maxVertices < 3) return {};
    for (const Vec2& v : outline)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    geometry::Ring clean = ToRing(outline);
    geometry::CleanRing(clean, kBodies);
    if (clean.size() < 3) return {};
    std::vector<Vec2> ring = ToPoints(clean);
    float area = PolygonArea(ring);
    if (std::fabs(area) < kPolygonMinArea) return {};
    if (area < 0) std::reverse(ring.begin(), ring.end());

    if (static_cast<int>(ring.size()) <= maxVertices) {
        std::vector<Vec2> whole = CleanConvexPolygon(ring);
        if (!whole.empty()) return {std::move(whole)};
    }

    // Ear clipping, then neighbouring pieces merged while each union is still
    // a valid Box2D polygon within the budget. Rings that are not simple may
    // leave no ear; then the most convex corner is cut anyway: overlapping
    // pieces of one body do no harm, a missing piece would.
    std::vector<geometry::Piece> triangles;
    geometry::EarClip(ToRing(ring), kBodies, geometry::WhenStuck::CutMostConvex, triangles);
    auto accept = [&](geometry::Piece& joined, int, int) {
        std::vector<Vec2> valid = CleanConvexPolygon(PointsOf(joined, ring));
        return !valid.empty() && static_cast<int>(valid.size()) <= maxVertices;
    };
    std::vector<std::vector<Vec2>> out;
    for (const auto& piece :
         geometry::MergeConvex(std::move(triangles), accept, geometry::MergePasses::UntilNoneMerge)) {
        std::vector<Vec2> valid = CleanConvexPolygon(PointsOf(piece, ring));
        if (!valid.empty() && static_cast<int>(valid.size()) <= maxVertices) out.push_back(std::move(valid));
    }
    return out;
}

}  // namespace engine
