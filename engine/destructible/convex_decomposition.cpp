#include "engine/destructible/convex_decomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace engine {
namespace {

struct P {
    double x = 0, y = 0;
};

double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
double Dist2(P a, P b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Closer points are one point; flatter turns are straight. Relative to the
// edge lengths, so the scale of the input does not matter.
constexpr double kWeld2 = 1e-12;
constexpr double kStraight = 1e-9;

bool Same(P a, P b) { return Dist2(a, b) <= kWeld2 * std::max(1.0, a.x * a.x + a.y * a.y); }

// The turn at b: positive left, negative right, 0 when (nearly) straight or
// when an edge has no length.
double Turn(P a, P b, P c) {
    double t = Cross(a, b, c);
    double scale = std::sqrt(Dist2(a, b) * Dist2(b, c));
    if (scale == 0 || std::fabs(t) <= kStraight * scale) return 0;
    return t;
}

double Area(const std::vector<P>& r) {
    double twice = 0;
    for (size_t i = 0, n = r.size(); i < n; ++i) {
        const P a = r[i], b = r[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5;
}

// Drops repeated points and points where the ring goes straight on or turns
// straight back, until none is left; fewer than 3 points clear the ring.
void CleanRing(std::vector<P>& r) {
    std::vector<P> kept;
    bool changed = true;
    while (changed && r.size() >= 3) {
        changed = false;
        kept.clear();
        const size_t n = r.size();
        for (size_t i = 0; i < n; ++i) {
            const P prev = kept.empty() ? r[n - 1] : kept.back();
            const P cur = r[i], next = r[(i + 1) % n];
            if (Same(cur, next) || Turn(prev, cur, next) == 0) {
                changed = true;
                continue;
            }
            kept.push_back(cur);
        }
        r.swap(kept);
    }
    if (r.size() < 3) r.clear();
}

bool InTriangle(P p, P a, P b, P c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Whether direction d from vertex v points into the ring's inside, given the
// neighbours before (a) and after (b) v on a counter-clockwise ring.
bool InsideWedge(P a, P v, P b, P d) {
    const P e1{b.x - v.x, b.y - v.y}, e2{a.x - v.x, a.y - v.y};
    const P o{0, 0};
    const double c1 = Cross(o, e1, d), c2 = Cross(o, d, e2);
    if (Cross(o, e1, e2) > 0) return c1 >= 0 && c2 >= 0;
    return c1 >= 0 || c2 >= 0;
}

// Splices a clockwise hole into the counter-clockwise ring through a bridge
// from its rightmost point to a ring point it can see. False when no such
// point exists (the hole is not inside the ring).
bool Bridge(std::vector<P>& ring, const std::vector<P>& hole) {
    size_t iM = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (hole[i].x > hole[iM].x || (hole[i].x == hole[iM].x && hole[i].y < hole[iM].y)) iM = i;
    const P m = hole[iM];
    const size_t n = ring.size();

    // The nearest ring edge the ray from m to the right meets.
    double hitX = std::numeric_limits<double>::infinity();
    size_t hit = n;
    for (size_t i = 0; i < n; ++i) {
        const P a = ring[i], b = ring[(i + 1) % n];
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
    const P hitPoint{hitX, m.y};
    const P a = ring[hit], b = ring[(hit + 1) % n];
    size_t iP;
    if (Same(hitPoint, a)) {
        iP = hit;
    } else if (Same(hitPoint, b)) {
        iP = (hit + 1) % n;
    } else {
        iP = a.x > b.x ? hit : (hit + 1) % n;
        // A reflex point inside the triangle m, hit point, P would hide P;
        // of those, the one closest in angle to the ray is visible.
        const P p = ring[iP];
        double bestCos = -2, bestDist = std::numeric_limits<double>::infinity();
        size_t best = n;
        for (size_t j = 0; j < n; ++j) {
            if (j == iP) continue;
            const P r = ring[j];
            if (Turn(ring[(j + n - 1) % n], r, ring[(j + 1) % n]) > 0) continue;
            bool inside = Cross(m, hitPoint, p) >= 0 ? InTriangle(r, m, hitPoint, p) : InTriangle(r, m, p, hitPoint);
            if (!inside || Same(r, m)) continue;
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
    const P target = ring[iP];
    const P toHole{m.x - target.x, m.y - target.y};
    for (size_t j = 0; j < n; ++j) {
        if (!Same(ring[j], target)) continue;
        if (InsideWedge(ring[(j + n - 1) % n], ring[j], ring[(j + 1) % n], toHole)) {
            iP = j;
            break;
        }
    }

    std::vector<P> out;
    out.reserve(n + hole.size() + 2);
    out.insert(out.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(iP) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) out.push_back(hole[(iM + k) % hole.size()]);
    out.push_back(ring[iP]);
    out.insert(out.end(), ring.begin() + static_cast<std::ptrdiff_t>(iP) + 1, ring.end());
    ring.swap(out);
    return true;
}

using Piece = std::vector<int>;

// The corners that may reach into an ear, bucketed by place, so that an ear
// test looks only near the ear: clipping stays close to linear on outlines of
// thousands of points instead of trying every corner for every ear.
class CornerGrid {
public:
    CornerGrid(const std::vector<P>& p, const std::vector<int>& corners) {
        if (p.empty()) return;
        lo = hi = p[0];
        for (const P& q : p) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(corners.size()))));
        cellW = std::max((hi.x - lo.x) / side, 1e-9);
        cellH = std::max((hi.y - lo.y) / side, 1e-9);
        cells.resize(static_cast<size_t>(side) * static_cast<size_t>(side));
        for (int j : corners) cells[Index(Column(p[static_cast<size_t>(j)].x), Row(p[static_cast<size_t>(j)].y))].push_back(j);
    }
    // Whether `hit` holds for a listed corner inside the box.
    template <class F>
    bool Any(P boxLo, P boxHi, F&& hit) const {
        if (cells.empty()) return false;
        const int c0 = Column(boxLo.x), c1 = Column(boxHi.x), r0 = Row(boxLo.y), r1 = Row(boxHi.y);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int j : cells[Index(c, r)])
                    if (hit(j)) return true;
        return false;
    }

private:
    int Column(double x) const { return std::clamp(static_cast<int>((x - lo.x) / cellW), 0, side - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - lo.y) / cellH), 0, side - 1); }
    size_t Index(int c, int r) const { return static_cast<size_t>(r) * static_cast<size_t>(side) + static_cast<size_t>(c); }

    P lo, hi;
    int side = 1;
    double cellW = 1, cellH = 1;
    std::vector<std::vector<int>> cells;
};

// Ear clipping on a counter-clockwise, weakly simple ring. When no ear is
// left (a ring that crosses itself) the most convex corner is cut anyway:
// overlapping pieces do a body no harm, a missing piece would.
std::vector<Piece> Triangulate(const std::vector<P>& p) {
    const int n = static_cast<int>(p.size());
    std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    std::vector<bool> alive(static_cast<size_t>(n), true);
    for (int i = 0; i < n; ++i) {
        prev[static_cast<size_t>(i)] = (i + n - 1) % n;
        next[static_cast<size_t>(i)] = (i + 1) % n;
    }
    auto at = [&](int i) { return p[static_cast<size_t>(i)]; };
    auto pv = [&](int i) { return prev[static_cast<size_t>(i)]; };
    auto nx = [&](int i) { return next[static_cast<size_t>(i)]; };
    auto turn = [&](int i) { return Turn(at(pv(i)), at(i), at(nx(i))); };

    // Only reflex (or straight) corners can reach into an ear, and cutting
    // ears only ever makes corners more convex: the list is made once.
    std::vector<int> reflex;
    for (int i = 0; i < n; ++i)
        if (turn(i) <= 0) reflex.push_back(i);
    const CornerGrid grid(p, reflex);
    auto isEar = [&](int i) {
        const int a = pv(i), c = nx(i);
        if (turn(i) <= 0) return false;
        const P pa = at(a), pi = at(i), pc = at(c);
        const P lo{std::min({pa.x, pi.x, pc.x}), std::min({pa.y, pi.y, pc.y})};
        const P hi{std::max({pa.x, pi.x, pc.x}), std::max({pa.y, pi.y, pc.y})};
        return !grid.Any(lo, hi, [&](int j) {
            if (!alive[static_cast<size_t>(j)] || j == a || j == i || j == c || turn(j) > 0) return false;
            const P pj = at(j);
            if (Same(pj, pa) || Same(pj, pi) || Same(pj, pc)) return false;
            return InTriangle(pj, pa, pi, pc);
        });
    };

    std::vector<Piece> triangles;
    auto cut = [&](int i, bool emit) {
        const int a = pv(i), c = nx(i);
        if (emit && Cross(at(a), at(i), at(c)) > 0) triangles.push_back({a, i, c});
        next[static_cast<size_t>(a)] = c;
        prev[static_cast<size_t>(c)] = a;
        alive[static_cast<size_t>(i)] = false;
    };

    int remaining = n, cur = 0, misses = 0;
    while (remaining > 3) {
        const double t = turn(cur);
        if (t == 0 || isEar(cur)) {
            // A corner going straight on (or back) bounds nothing: it goes alone.
            const int after = nx(cur);
            cut(cur, t != 0);
            --remaining;
            misses = 0;
            cur = after;
            continue;
        }
        cur = nx(cur);
        if (++misses <= remaining) continue;
        int best = -1;
        double bestTurn = 0;
        for (int k = 0, j = cur; k < remaining; ++k, j = nx(j)) {
            const double tj = turn(j);
            if (tj > bestTurn) {
                bestTurn = tj;
                best = j;
            }
        }
        if (best < 0) return triangles;  // nothing convex is left
        cur = nx(best);
        cut(best, true);
        --remaining;
        misses = 0;
    }
    if (remaining == 3) {
        const int a = pv(cur), c = nx(cur);
        if (Cross(at(a), at(cur), at(c)) > 0) triangles.push_back({a, cur, c});
    }
    return triangles;
}

uint64_t EdgeKey(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// Piece a holds the edge u->v and piece b the edge v->u: their union, or
// empty when it would not be convex or would have too many corners.
Piece Join(const Piece& a, const Piece& b, int u, int v, const std::vector<P>& p, int maxVertices) {
    const size_t na = a.size(), nb = b.size();
    const size_t ia = static_cast<size_t>(std::find(a.begin(), a.end(), v) - a.begin());
    const size_t ib = static_cast<size_t>(std::find(b.begin(), b.end(), u) - b.begin());
    Piece ring;
    ring.reserve(na + nb - 2);
    for (size_t k = 0; k < na; ++k) ring.push_back(a[(ia + k) % na]);      // v ... u
    for (size_t k = 1; k + 1 < nb; ++k) ring.push_back(b[(ib + k) % nb]);  // after u, before v
    // Only the two corners where the pieces meet can turn the wrong way.
    Piece out;
    out.reserve(ring.size());
    const size_t n = ring.size();
    for (size_t k = 0; k < n; ++k) {
        const int here = ring[k];
        if (here == u || here == v) {
            const double t = Turn(p[static_cast<size_t>(ring[(k + n - 1) % n])], p[static_cast<size_t>(here)],
                                  p[static_cast<size_t>(ring[(k + 1) % n])]);
            if (t < 0) return {};
            if (t == 0) continue;  // straight through: the corner goes
        }
        out.push_back(here);
    }
    if (static_cast<int>(out.size()) > maxVertices || out.size() < 3) return {};
    return out;
}

std::vector<Piece> Merge(std::vector<Piece> pieces, const std::vector<P>& p, int maxVertices) {
    std::vector<bool> alive(pieces.size(), true);
    std::unordered_map<uint64_t, size_t> owner;
    owner.reserve(pieces.size() * 4);
    auto addEdges = [&](size_t i) {
        const Piece& v = pieces[i];
        for (size_t k = 0; k < v.size(); ++k) owner[EdgeKey(v[k], v[(k + 1) % v.size()])] = i;
    };
    auto dropEdges = [&](size_t i) {
        const Piece& v = pieces[i];
        for (size_t k = 0; k < v.size(); ++k) owner.erase(EdgeKey(v[k], v[(k + 1) % v.size()]));
    };
    for (size_t i = 0; i < pieces.size(); ++i) addEdges(i);

    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!alive[i]) continue;
        for (size_t k = 0; k < pieces[i].size(); ++k) {
            const int u = pieces[i][k], v = pieces[i][(k + 1) % pieces[i].size()];
            auto it = owner.find(EdgeKey(v, u));
            if (it == owner.end() || it->second == i || !alive[it->second]) continue;
            const size_t j = it->second;
            Piece joined = Join(pieces[i], pieces[j], u, v, p, maxVertices);
            if (joined.empty()) continue;
            dropEdges(i);
            dropEdges(j);
            alive[j] = false;
            pieces[j].clear();
            pieces[i] = std::move(joined);
            addEdges(i);
            k = static_cast<size_t>(-1);  // look again around the grown piece
        }
    }
    std::vector<Piece> out;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (alive[i]) out.push_back(std::move(pieces[i]));
    return out;
}

std::vector<P> ToRing(std::span<const Vec2> points) {
    std::vector<P> r;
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
        if (Turn({a.x, a.y}, {b.x, b.y}, {c.x, c.y}) <= 0) return false;
    }
    // Strict left turns all round could still wind twice: the area says once.
    double turning = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = piece[(i + n - 1) % n], b = piece[i], c = piece[(i + 1) % n];
        turning += std::atan2(static_cast<double>(Vec2::Cross(b - a, c - b)), static_cast<double>(Vec2::Dot(b - a, c - b)));
    }
    return std::fabs(turning - 2 * 3.14159265358979323846) < 1e-3 && RingArea(piece) > 0;
}

std::vector<std::vector<Vec2>> DecomposeWithHoles(std::span<const Vec2> outer,
                                                  std::span<const std::vector<Vec2>> holes, int maxVertices) {
    maxVertices = std::clamp(maxVertices, 3, kMaxConvexVertices);
    std::vector<P> ring = ToRing(outer);
    CleanRing(ring);
    if (ring.empty()) return {};
    if (Area(ring) < 0) std::reverse(ring.begin(), ring.end());

    std::vector<std::vector<P>> cleanHoles;
    for (const auto& h : holes) {
        std::vector<P> r = ToRing(h);
        CleanRing(r);
        if (r.empty()) continue;
        if (Area(r) > 0) std::reverse(r.begin(), r.end());
        cleanHoles.push_back(std::move(r));
    }
    // Rightmost first, so each bridge runs where no later hole can be.
    auto maxX = [](const std::vector<P>& r) {
        double m = r[0].x;
        for (const P& q : r) m = std::max(m, q.x);
        return m;
    };
    std::sort(cleanHoles.begin(), cleanHoles.end(),
              [&](const std::vector<P>& a, const std::vector<P>& b) { return maxX(a) > maxX(b); });
    for (const auto& h : cleanHoles) Bridge(ring, h);

    std::vector<std::vector<Vec2>> out;
    for (const Piece& piece : Merge(Triangulate(ring), ring, maxVertices)) {
        std::vector<Vec2> points;
        points.reserve(piece.size());
        for (int i : piece) {
            const P q = ring[static_cast<size_t>(i)];
            points.push_back({static_cast<float>(q.x), static_cast<float>(q.y)});
        }
        // Float rounding can flatten a corner the doubles still saw.
        if (IsConvexPiece(points, maxVertices)) out.push_back(std::move(points));
    }
    return out;
}

}  // namespace engine
