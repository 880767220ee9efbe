#include "engine/geometry/convex_decomposition.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/geometry/convex_merge.h"
#include "engine/geometry/ear_clipping.h"
#include "engine/geometry/ring.h"

namespace engine {
namespace {

using geometry::Cross;
using geometry::Distance2;
using geometry::InTriangle;
using geometry::Piece;
using geometry::Point;
using geometry::Ring;

// Closer points are one point; flatter turns are straight. Relative to the
// coordinates and edge lengths, so the scale of the input does not matter.
constexpr geometry::Tolerance kPixels{.straightSine = 1e-9, .weldAbsolute = 0, .weldRelative = 1e-6};

double Dist2(Point a, Point b) { return Distance2(a, b); }

// Whether direction d from vertex v points into the ring's inside, given the
// neighbours before (a) and after (b) v on a counter-clockwise ring.
bool InsideWedge(Point a, Point v, Point b, Point d) {
    const Point e1{b.x - v.x, b.y - v.y}, e2{a.x - v.x, a.y - v.y};
    const Point o{0, 0};
    const double c1 = Cross(o, e1, d), c2 = Cross(o, d, e2);
    if (Cross(o, e1, e2) > 0) return c1 >= 0 && c2 >= 0;
    return c1 >= 0 || c2 >= 0;
}

// Splices a clockwise hole into the counter-clockwise ring through a bridge
// from its rightmost point to a ring point it can see. False when no such
// point exists (the hole is not inside the ring).
bool Bridge(Ring& ring, const Ring& hole) {
    size_t iM = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (hole[i].x > hole[iM].x || (hole[i].x == hole[iM].x && hole[i].y < hole[iM].y)) iM = i;
    const Point m = hole[iM];
    const size_t n = ring.size();

    // The nearest ring edge the ray from m to the right meets.
    double hitX = std::numeric_limits<double>::infinity();
    size_t hit = n;
    for (size_t i = 0; i < n; ++i) {
        const Point a = ring[i], b = ring[(i + 1) % n];
        if (a.y == b.y) continue;  // its ends are met through the edges beside it
        if ((a.y <= m.y && m.y <= b.y) || (b.y <= m.y && m.y <= a.y)) {
            const double x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x >= m.x && x < hitX) {
                hitX = x;
                hit = i;
            }
        }
    }
    if (hit == n) return false;
    const Point hitPoint{hitX, m.y};
    const Point a = ring[hit], b = ring[(hit + 1) % n];
    size_t iP;
    if (kPixels.Same(hitPoint, a)) {
        iP = hit;
    } else if (kPixels.Same(hitPoint, b)) {
        iP = (hit + 1) % n;
    } else {
        iP = a.x > b.x ? hit : (hit + 1) % n;
        // A reflex point inside the triangle m, hit point, P would hide P;
        // of those, the one closest in angle to the ray is visible.
        const Point p = ring[iP];
        double bestCos = -2, bestDist = std::numeric_limits<double>::infinity();
        size_t best = n;
        for (size_t j = 0; j < n; ++j) {
            if (j == iP) continue;
            const Point r = ring[j];
            if (kPixels.Turn(ring[(j + n - 1) % n], r, ring[(j + 1) % n]) > 0) continue;
            bool inside =
                Cross(m, hitPoint, p) >= 0 ? InTriangle(r, m, hitPoint, p) : InTriangle(r, m, p, hitPoint);
            if (!inside || kPixels.Same(r, m)) continue;
            const double d = std::sqrt(Dist2(r, m));
            const double c = d > 0 ? (r.x - m.x) / d : -2;
            if (c > bestCos + 1e-12 || (std::fabs(c - bestCos) <= 1e-12 && d < bestDist)) {
                bestCos = c;
                bestDist = d;
                best = j;
            }
        }
        if (best != n) iP = best;
    }
    // An earlier bridge leaves two copies of its ends; the bridge must leave
    // from the copy whose corner it passes through.
    const Point target = ring[iP];
    const Point toHole{m.x - target.x, m.y - target.y};
    for (size_t j = 0; j < n; ++j) {
        if (!kPixels.Same(ring[j], target)) continue;
        if (InsideWedge(ring[(j + n - 1) % n], ring[j], ring[(j + 1) % n], toHole)) {
            iP = j;
            break;
        }
    }

    Ring out;
    out.reserve(n + hole.size() + 2);
    out.insert(out.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(iP) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) out.push_back(hole[(iM + k) % hole.size()]);
    out.push_back(ring[iP]);
    out.insert(out.end(), ring.begin() + static_cast<std::ptrdiff_t>(iP) + 1, ring.end());
    ring.swap(out);
    return true;
}

Ring ToRing(std::span<const Vec2> points) {
    Ring r;
    r.reserve(points.size());
    for (Vec2 v : points) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
        r.push_back({v.x, v.y});
    }
    return r;
}

}  // namespace

double RingArea(std::span<const Vec2> ring) {
    double twice = 0;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        const Vec2 a = ring[i], b = ring[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice * 0.5;
}

bool IsConvexPiece(std::span<const Vec2> piece, int maxVertices) {
    const size_t n = piece.size();
    if (n < 3 || n > static_cast<size_t>(maxVertices)) return false;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = piece[(i + n - 1) % n], b = piece[i], c = piece[(i + 1) % n];
        if (kPixels.Turn({a.x, a.y}, {b.x, b.y}, {c.x, c.y}) <= 0) return false;
    }
    // Strict left turns all round could still wind twice: the area says once.
    double turning = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = piece[(i + n - 1) % n], b = piece[i], c = piece[(i + 1) % n];
        turning += std::atan2(static_cast<double>(Vec2::Cross(b - a, c - b)),
                              static_cast<double>(Vec2::Dot(b - a, c - b)));
    }
    return std::fabs(turning - 2 * 3.14159265358979323846) < 1e-3 && RingArea(piece) > 0;
}

std::vector<std::vector<Vec2>> DecomposeWithHoles(std::span<const Vec2> outer,
                                                  std::span<const std::vector<Vec2>> holes, int maxVertices) {
    maxVertices = std::clamp(maxVertices, 3, kMaxConvexVertices);
    Ring ring = ToRing(outer);
    geometry::CleanRing(ring, kPixels);
    if (ring.empty()) return {};
    if (geometry::SignedArea(ring) < 0) std::reverse(ring.begin(), ring.end());

    std::vector<Ring> cleanHoles;
    for (const auto& h : holes) {
        Ring r = ToRing(h);
        geometry::CleanRing(r, kPixels);
        if (r.empty()) continue;
        if (geometry::SignedArea(r) > 0) std::reverse(r.begin(), r.end());
        cleanHoles.push_back(std::move(r));
    }
    // Rightmost first, so each bridge runs where no later hole can be.
    auto maxX = [](const Ring& r) {
        double m = r[0].x;
        for (const Point& q : r) m = std::max(m, q.x);
        return m;
    };
    std::sort(cleanHoles.begin(), cleanHoles.end(),
              [&](const Ring& a, const Ring& b) { return maxX(a) > maxX(b); });
    for (const auto& h : cleanHoles) Bridge(ring, h);

    std::vector<Piece> triangles;
    geometry::EarClip(ring, kPixels, geometry::WhenStuck::CutMostConvex, triangles);
    // Only the two corners where the pieces meet can turn the wrong way; a
    // corner that goes straight through goes.
    auto accept = [&](Piece& joined, int u, int v) {
        Piece out;
        out.reserve(joined.size());
        const size_t n = joined.size();
        for (size_t k = 0; k < n; ++k) {
            const int here = joined[k];
            if (here == u || here == v) {
                const double t = kPixels.Turn(ring[static_cast<size_t>(joined[(k + n - 1) % n])],
                                              ring[static_cast<size_t>(here)],
                                              ring[static_cast<size_t>(joined[(k + 1) % n])]);
                if (t < 0) return false;
                if (t == 0) continue;
            }
            out.push_back(here);
        }
        if (static_cast<int>(out.size()) > maxVertices || out.size() < 3) return false;
        joined = std::move(out);
        return true;
    };

    std::vector<std::vector<Vec2>> out;
    for (const Piece& piece :
         geometry::MergeConvex(std::move(triangles), accept, geometry::MergePasses::One)) {
        std::vector<Vec2> points;
        points.reserve(piece.size());
        for (int i : piece) {
            const Point q = ring[static_cast<size_t>(i)];
            points.push_back({static_cast<float>(q.x), static_cast<float>(q.y)});
        }
        // Float rounding can flatten a corner the doubles still saw.
        if (IsConvexPiece(points, maxVertices)) out.push_back(std::move(points));
    }
    return out;
}

}  // namespace engine
