/*
 * Cuts a ring of points into triangles by repeatedly removing a corner whose triangle no other
 * corner reaches into. The ring lives in prev/next links, so a cut only relinks two neighbours and
 * later turns are measured on what is left. A grid filled once with the corners that don't turn
 * left narrows the search for blockers; it is never updated, so the ear test itself skips corners
 * that have gone or become convex. When a full round finds nothing to cut, the caller's choice
 * decides between giving up and forcing a cut.
 */
#include "engine/geometry/ear_clipping.h"

#include <algorithm>
#include <cmath>

namespace engine::geometry {
namespace {

// The corners that may reach into an ear, bucketed by place, so that an ear
// test looks only near the ear: clipping stays close to linear on outlines of
// thousands of points instead of trying every corner for every ear.
class CornerGrid {
  public:
    CornerGrid(const Ring& p, const std::vector<int>& corners) {
        if (p.empty()) return;
        lo = hi = p[0];
        for (const Point& q : p) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        // About one listed corner a cell on average: 100 corners give a 10 by 10 grid.
        side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(corners.size()))));
        // The lower limit keeps Column and Row from dividing by zero when the points share one x
        // or one y.
        cellW = std::max((hi.x - lo.x) / side, 1e-9);
        cellH = std::max((hi.y - lo.y) / side, 1e-9);
        cells.resize(static_cast<size_t>(side) * static_cast<size_t>(side));
        for (int j : corners)
            cells[Index(Column(p[static_cast<size_t>(j)].x), Row(p[static_cast<size_t>(j)].y))].push_back(j);
    }
    // Whether `hit` holds for a listed corner inside the box.
    template <class F>
    bool Any(Point boxLo, Point boxHi, F&& hit) const {
        if (cells.empty()) return false;
        // Whole cells are searched, so hit also gets corners outside the box and must do the exact
        // test itself.
        const int c0 = Column(boxLo.x), c1 = Column(boxHi.x), r0 = Row(boxLo.y), r1 = Row(boxHi.y);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int j : cells[Index(c, r)])
                    if (hit(j)) return true;
        return false;
    }

  private:
    // The clamp takes the far border into the last cell: with ten cells over 0 to 100, x = 100
    // gives 10 and becomes 9.
    int Column(double x) const { return std::clamp(static_cast<int>((x - lo.x) / cellW), 0, side - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - lo.y) / cellH), 0, side - 1); }
    size_t Index(int c, int r) const {
        return static_cast<size_t>(r) * static_cast<size_t>(side) + static_cast<size_t>(c);
    }

    Point lo, hi;
    int side = 1;
    double cellW = 1, cellH = 1;
    std::vector<std::vector<int>> cells;
};

}  // namespace

// Appends triangles as counter-clockwise indices into p. A square 0,1,2,3 gives {3,0,1} and then
// {3,1,2}, which hold their common edge in opposite directions. Fewer than three points count as
// success with nothing added.
bool EarClip(const Ring& p, const Tolerance& tolerance, WhenStuck stuck, std::vector<Piece>& triangles) {
    const size_t start = triangles.size();
    const int n = static_cast<int>(p.size());
    if (n < 3) return true;
    std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    std::vector<bool> alive(static_cast<size_t>(n), true);
    for (int i = 0; i < n; ++i) {
        prev[static_cast<size_t>(i)] = (i + n - 1) % n;
        next[static_cast<size_t>(i)] = (i + 1) % n;
    }
    auto at = [&](int i) { return p[static_cast<size_t>(i)]; };
    auto pv = [&](int i) { return prev[static_cast<size_t>(i)]; };
    auto nx = [&](int i) { return next[static_cast<size_t>(i)]; };
    auto turn = [&](int i) { return tolerance.Turn(at(pv(i)), at(i), at(nx(i))); };

    // Only reflex (or straight) corners can reach into an ear, and cutting
    // ears only ever makes corners more convex: the list is made once.
    std::vector<int> reflex;
    for (int i = 0; i < n; ++i)
        if (turn(i) <= 0) reflex.push_back(i);
    const CornerGrid grid(p, reflex);
    auto isEar = [&](int i) {
        const int a = pv(i), c = nx(i);
        if (turn(i) <= 0) return false;
        const Point pa = at(a), pi = at(i), pc = at(c);
        const Point lo{std::min({pa.x, pi.x, pc.x}), std::min({pa.y, pi.y, pc.y})};
        const Point hi{std::max({pa.x, pi.x, pc.x}), std::max({pa.y, pi.y, pc.y})};
        return !grid.Any(lo, hi, [&](int j) {
            if (!alive[static_cast<size_t>(j)] || j == a || j == i || j == c || turn(j) > 0) return false;
            const Point pj = at(j);
            // Bridging a hole into a ring leaves two copies of the bridge's ends; a copy that lies
            // on a corner of the ear must not block it.
            if (tolerance.Same(pj, pa) || tolerance.Same(pj, pi) || tolerance.Same(pj, pc)) return false;
            return InTriangle(pj, pa, pi, pc);
        });
    };

    auto cut = [&](int i, bool emit) {
        const int a = pv(i), c = nx(i);
        // A triangle without positive area is not stored, but its corner still leaves the ring.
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
        // Passing this line means a full round without a cut: with 5 corners left, the sixth miss
        // in a row does.
        if (++misses <= remaining) continue;
        if (stuck == WhenStuck::Fail) {
            // Takes back this call's triangles and keeps those the caller already had.
            triangles.resize(start);
            return false;
        }
        int best = -1;
        double bestTurn = 0;
        for (int k = 0, j = cur; k < remaining; ++k, j = nx(j)) {
            const double tj = turn(j);
            if (tj > bestTurn) {
                bestTurn = tj;
                best = j;
            }
        }
        // The rest of the ring then gets no triangles, yet the result is still true.
        if (best < 0) return true;  // nothing convex is left
        cur = nx(best);
        // This corner failed the ear test, so its triangle may overlap others, but the ring gets
        // shorter and the loop can go on.
        cut(best, true);
        --remaining;
        misses = 0;
    }
    if (remaining == 3) {
        // The last three corners need no ear test, only the right orientation.
        const int a = pv(cur), c = nx(cur);
        if (Cross(at(a), at(cur), at(c)) > 0) triangles.push_back({a, cur, c});
    }
    return true;
}

}  // namespace engine::geometry
