#include "engine/physics/polygon_decomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace engine {
namespace {

// Turns flatter than this (sine of the angle) count as straight: such points
// add nothing to a shape and only make Box2D's hull fragile.
constexpr float kStraightSine = 1e-4f;

float Turn(Vec2 a, Vec2 b, Vec2 c) { return Vec2::Cross(b - a, c - b); }

// Sine of the turn at b, or 0 when an edge has no length.
float TurnSine(Vec2 a, Vec2 b, Vec2 c) {
    float l1 = (b - a).Length(), l2 = (c - b).Length();
    if (l1 <= 0 || l2 <= 0) return 0;
    return Turn(a, b, c) / (l1 * l2);
}

bool Welded(Vec2 a, Vec2 b) { return (a - b).SqrLength() < kPolygonWeldDistance * kPolygonWeldDistance; }

// Drops repeated points and points where the outline goes straight on or
// turns straight back, until none is left.
void CleanRing(std::vector<Vec2>& ring) {
    bool changed = true;
    while (changed && ring.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < ring.size() && ring.size() >= 3;) {
            size_t n = ring.size();
            Vec2 prev = ring[(i + n - 1) % n], cur = ring[i], next = ring[(i + 1) % n];
            if (Welded(cur, next) || std::fabs(TurnSine(prev, cur, next)) < kStraightSine) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
    if (ring.size() < 3) ring.clear();
}

// Inside or on the edges of the counter-clockwise triangle abc.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

uint64_t EdgeKey(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// Ear clipping on a clean counter-clockwise ring. Rings that are not simple
// (or are at the edge of float precision) may leave no ear; then the most
// convex corner is cut anyway: overlapping pieces of one body do no harm,
// a missing piece would.
std::vector<std::vector<int>> Triangulate(const std::vector<Vec2>& p) {
    const int n = static_cast<int>(p.size());
    std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        prev[static_cast<size_t>(i)] = (i + n - 1) % n;
        next[static_cast<size_t>(i)] = (i + 1) % n;
    }
    auto at = [&](int i) { return p[static_cast<size_t>(i)]; };
    auto isEar = [&](int i) {
        int a = prev[static_cast<size_t>(i)], c = next[static_cast<size_t>(i)];
        if (Turn(at(a), at(i), at(c)) <= 0) return false;
        for (int j = next[static_cast<size_t>(c)]; j != a; j = next[static_cast<size_t>(j)]) {
            if (Welded(at(j), at(a)) || Welded(at(j), at(i)) || Welded(at(j), at(c))) continue;
            if (InTriangle(at(j), at(a), at(i), at(c))) return false;
        }
        return true;
    };

    std::vector<std::vector<int>> triangles;
    auto cut = [&](int i) {
        int a = prev[static_cast<size_t>(i)], c = next[static_cast<size_t>(i)];
        if (Turn(at(a), at(i), at(c)) > 0) triangles.push_back({a, i, c});
        next[static_cast<size_t>(a)] = c;
        prev[static_cast<size_t>(c)] = a;
    };

    int remaining = n, cur = 0, misses = 0;
    while (remaining > 3) {
        // Cutting may leave a corner that goes straight on: it bounds no area.
        bool straight = std::fabs(TurnSine(at(prev[static_cast<size_t>(cur)]), at(cur),
                                           at(next[static_cast<size_t>(cur)]))) < kStraightSine;
        if (straight || isEar(cur)) {
            int after = next[static_cast<size_t>(cur)];
            cut(cur);
            --remaining;
            misses = 0;
            cur = after;
            continue;
        }
        cur = next[static_cast<size_t>(cur)];
        if (++misses <= remaining) continue;
        int best = -1;
        float bestTurn = 0;
        int j = cur;
        for (int k = 0; k < remaining; ++k, j = next[static_cast<size_t>(j)]) {
            float t = Turn(at(prev[static_cast<size_t>(j)]), at(j), at(next[static_cast<size_t>(j)]));
            if (t > bestTurn) {
                bestTurn = t;
                best = j;
            }
        }
        if (best < 0) return triangles;  // nothing convex is left to cut
        cur = next[static_cast<size_t>(best)];
        cut(best);
        --remaining;
        misses = 0;
    }
    int a = prev[static_cast<size_t>(cur)], c = next[static_cast<size_t>(cur)];
    if (Turn(at(a), at(cur), at(c)) > 0) triangles.push_back({a, cur, c});
    return triangles;
}

std::vector<Vec2> PointsOf(const std::vector<int>& piece, const std::vector<Vec2>& p) {
    std::vector<Vec2> out;
    out.reserve(piece.size());
    for (int i : piece) out.push_back(p[static_cast<size_t>(i)]);
    return out;
}

// piece a runs from..to along an edge that piece b runs to..from: the union
// is a's ring starting at `to`, then b's ring between `from` and `to`.
std::vector<int> Join(const std::vector<int>& a, const std::vector<int>& b, int from, int to) {
    std::vector<int> out;
    size_t na = a.size(), nb = b.size();
    size_t ia = static_cast<size_t>(std::find(a.begin(), a.end(), to) - a.begin());
    for (size_t k = 0; k < na; ++k) out.push_back(a[(ia + k) % na]);  // to ... from
    size_t ib = static_cast<size_t>(std::find(b.begin(), b.end(), from) - b.begin());
    for (size_t k = 1; k + 1 < nb; ++k) out.push_back(b[(ib + k) % nb]);  // after from, up to before to
    return out;
}

// Greedy merging of neighbouring pieces while the result stays convex and
// within the vertex budget (a simple form of Hertel-Mehlhorn).
std::vector<std::vector<int>> Merge(std::vector<std::vector<int>> pieces, const std::vector<Vec2>& p,
                                    int maxVertices) {
    std::vector<bool> alive(pieces.size(), true);
    std::unordered_map<uint64_t, size_t> owner;
    auto addEdges = [&](size_t i) {
        const auto& v = pieces[i];
        for (size_t k = 0; k < v.size(); ++k) owner[EdgeKey(v[k], v[(k + 1) % v.size()])] = i;
    };
    auto dropEdges = [&](size_t i) {
        const auto& v = pieces[i];
        for (size_t k = 0; k < v.size(); ++k) owner.erase(EdgeKey(v[k], v[(k + 1) % v.size()]));
    };
    for (size_t i = 0; i < pieces.size(); ++i) addEdges(i);

    bool progress = true;
    while (progress) {
        progress = false;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!alive[i]) continue;
            for (size_t k = 0; k < pieces[i].size(); ++k) {
                int from = pieces[i][k], to = pieces[i][(k + 1) % pieces[i].size()];
                auto it = owner.find(EdgeKey(to, from));
                if (it == owner.end() || it->second == i || !alive[it->second]) continue;
                size_t j = it->second;
                std::vector<int> joined = Join(pieces[i], pieces[j], from, to);
                std::vector<Vec2> clean = CleanConvexPolygon(PointsOf(joined, p));
                if (clean.empty() || static_cast<int>(clean.size()) > maxVertices) continue;
                dropEdges(i);
                dropEdges(j);
                alive[j] = false;
                pieces[j].clear();
                pieces[i] = std::move(joined);
                addEdges(i);
                progress = true;
                k = static_cast<size_t>(-1);  // look again around the grown piece
            }
        }
    }
    std::vector<std::vector<int>> out;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (alive[i]) out.push_back(std::move(pieces[i]));
    return out;
}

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
    std::vector<Vec2> ring(points.begin(), points.end());
    if (PolygonArea(ring) < 0) std::reverse(ring.begin(), ring.end());
    CleanRing(ring);
    if (ring.size() < 3) return {};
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
    std::vector<Vec2> ring(outline.begin(), outline.end());
    for (const Vec2& v : ring)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    CleanRing(ring);
    if (ring.size() < 3) return {};
    float area = PolygonArea(ring);
    if (std::fabs(area) < kPolygonMinArea) return {};
    if (area < 0) std::reverse(ring.begin(), ring.end());

    if (static_cast<int>(ring.size()) <= maxVertices) {
        std::vector<Vec2> whole = CleanConvexPolygon(ring);
        if (!whole.empty()) return {std::move(whole)};
    }

    std::vector<std::vector<Vec2>> out;
    for (const auto& piece : Merge(Triangulate(ring), ring, maxVertices)) {
        std::vector<Vec2> clean = CleanConvexPolygon(PointsOf(piece, ring));
        if (!clean.empty() && static_cast<int>(clean.size()) <= maxVertices) out.push_back(std::move(clean));
    }
    return out;
}

}  // namespace engine
