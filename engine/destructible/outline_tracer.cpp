#include "engine/destructible/outline_tracer.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace engine {
namespace {

// Walking direction, which is also the side of the opaque pixel on the walker's
// left: 0 east along a bottom edge, 1 north along a right edge, 2 west along
// a top edge, 3 south along a left edge.
constexpr int kAheadX[4] = {1, 0, -1, 0};
constexpr int kAheadY[4] = {0, 1, 0, -1};
// The neighbour across each side (the walker's right).
constexpr int kAcrossX[4] = {0, 1, 0, -1};
constexpr int kAcrossY[4] = {-1, 0, 1, 0};

LatticePoint Midpoint(int x, int y, int side) {
    switch (side) {
        case 0:
            return {2 * x + 1, 2 * y};
        case 1:
            return {2 * x + 2, 2 * y + 1};
        case 2:
            return {2 * x + 1, 2 * y + 2};
        default:
            return {2 * x, 2 * y + 1};
    }
}

// The pixel an edge with this midpoint and side belongs to.
void PixelOfEdge(LatticePoint mid, int side, int& x, int& y) {
    x = side == 1 ? (mid.x - 2) / 2 : side == 3 ? mid.x / 2 : (mid.x - 1) / 2;
    y = side == 0 ? mid.y / 2 : side == 2 ? (mid.y - 2) / 2 : (mid.y - 1) / 2;
}

// The side of the edge at `at`, from the next point of its outline: a
// horizontal edge (odd x) walks east or west, a vertical one north or south.
uint8_t SideTowards(LatticePoint at, LatticePoint next) {
    if (at.x & 1) return next.x > at.x ? 0 : 2;
    return next.y > at.y ? 1 : 3;
}

// Halves rounded down and up, for negative numbers too.
int32_t FloorHalf(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
int32_t CeilHalf(int32_t v) { return -FloorHalf(-v); }

// Pixels stepped over at once where a row and its neighbours are solid.
constexpr int kBlock = 16;

// Whether the n bytes from p are all at least t; without an early way out,
// so the compiler can check many bytes at once.
bool AllAtLeast(const uint8_t* p, int n, uint8_t t) {
    uint8_t least = 255;
    for (int i = 0; i < n; ++i) least = std::min(least, p[i]);
    return least >= t;
}

// Whether the n bytes from p are all below t, in the same way.
bool AllBelow(const uint8_t* p, int n, uint8_t t) {
    uint8_t most = 0;
    for (int i = 0; i < n; ++i) most = std::max(most, p[i]);
    return most < t;
}

// Whether a run coordinate of the same parity as `from` lies in both ranges.
bool RunMeetsRange(int32_t from, int32_t to, int32_t lo, int32_t hi) {
    int32_t a = std::max(std::min(from, to), lo);
    int32_t b = std::min(std::max(from, to), hi);
    if (a > b) return false;
    if (((a - from) & 1) != 0) ++a;
    return a <= b;
}

}  // namespace

bool Outline::PassesThrough(const PixelBox& box) const {
    if (box.Empty() || points.empty()) return false;
    const int32_t bx0 = 2 * box.x0, by0 = 2 * box.y0, bx1 = 2 * box.x1, by1 = 2 * box.y1;
    if (maxX < bx0 || minX > bx1 || maxY < by0 || minY > by1) return false;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        LatticePoint a = points[i], b = points[(i + 1) % n];
        if (a.x >= bx0 && a.x <= bx1 && a.y >= by0 && a.y <= by1) return true;
        // A straight run has a midpoint every two units; a corner cut has none
        // between its ends.
        if (a.y == b.y && a.x != b.x) {
            if (a.y >= by0 && a.y <= by1 && RunMeetsRange(a.x, b.x, bx0, bx1)) return true;
        } else if (a.x == b.x && a.y != b.y) {
            if (a.x >= bx0 && a.x <= bx1 && RunMeetsRange(a.y, b.y, by0, by1)) return true;
        }
    }
    return false;
}

bool Outline::Encloses(int pixelX, int pixelY) const {
    // The centre of a pixel never lies on an outline: straight runs sit on
    // even lines of the doubled lattice, corner cuts on lines x + y odd.
    const int64_t tx = 2 * int64_t{pixelX} + 1, ty = 2 * int64_t{pixelY} + 1;
    if (tx < minX || tx > maxX || ty < minY || ty > maxY) return false;
    bool inside = false;
    const size_t n = points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const LatticePoint a = points[j], b = points[i];
        if ((a.y > ty) == (b.y > ty)) continue;
        const int64_t dy = int64_t{b.y} - a.y;
        const int64_t lhs = (tx - a.x) * dy, rhs = (ty - a.y) * (int64_t{b.x} - a.x);
        if (dy > 0 ? lhs < rhs : lhs > rhs) inside = !inside;
    }
    return inside;
}

std::vector<Vec2> Outline::PixelPoints() const {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (LatticePoint p : points)
        out.push_back({static_cast<float>(p.x) * 0.5f, static_cast<float>(p.y) * 0.5f});
    return out;
}

void OutlineTracer::BeginPass(const AlphaBitmap& source, uint8_t alphaThreshold) {
    bitmap = &source;
    threshold = std::max<uint8_t>(alphaThreshold, 1);
    if (source.Width() != width || source.Height() != height) {
        width = source.Width();
        height = source.Height();
        marks.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        marked.clear();
    }
    for (uint32_t i : marked) marks[i] = 0;
    marked.clear();
    changedBoxes.clear();
    stretches.clear();
    stretchSteps.clear();
}

void OutlineTracer::SetChangedBoxes(std::span<const PixelBox> boxes) {
    changedBoxes.clear();
    for (const PixelBox& b : boxes)
        if (!b.Empty()) changedBoxes.push_back({2 * b.x0, 2 * b.y0, 2 * b.x1, 2 * b.y1});
}

bool OutlineTracer::InChangedBox(LatticePoint mid) const {
    for (const PixelBox& b : changedBoxes)
        if (mid.x >= b.x0 && mid.x <= b.x1 && mid.y >= b.y0 && mid.y <= b.y1) return true;
    return false;
}

const OutlineTracer::Stretch* OutlineTracer::StretchFrom(LatticePoint mid, int side) const {
    for (const Stretch& s : stretches)
        if (s.mid == mid && s.side == side) return &s;
    return nullptr;
}

void OutlineTracer::KeepUnchanged(const Outline& old) {
    const size_t n = old.points.size();
    if (changedBoxes.empty() || n < 2) return;
    // The outline's edges in order, with whether each lies in a changed box:
    // every kept point, and within a straight run only the edges where that
    // changes (the others lie between, on the same side).
    keptMarks.clear();
    for (size_t i = 0; i < n; ++i) {
        const LatticePoint a = old.points[i], b = old.points[(i + 1) % n];
        const uint8_t side = SideTowards(a, b);
        const bool inside = InChangedBox(a);
        keptMarks.push_back({{a, side}, inside});
        if (a.x != b.x && a.y != b.y) continue;  // a corner cut: no edge between
        const int32_t lx = std::min(a.x, b.x), hx = std::max(a.x, b.x), ly = std::min(a.y, b.y),
                      hy = std::max(a.y, b.y);
        // Along the run the edges lie every two units; each box holds one
        // interval of them, so whether an edge is in a box changes only at
        // the ends of those intervals, and only there is it asked.
        const bool horizontal = a.y == b.y;
        const int32_t dir = horizontal ? (b.x > a.x ? 1 : -1) : (b.y > a.y ? 1 : -1);
        const int32_t from = horizontal ? a.x : a.y, across = horizontal ? a.y : a.x;
        const int32_t count = std::max(hx - lx, hy - ly) / 2;
        candidates.clear();
        for (const PixelBox& box : changedBoxes) {
            const int32_t lo = horizontal ? box.x0 : box.y0, hi = horizontal ? box.x1 : box.y1;
            const int32_t alo = horizontal ? box.y0 : box.x0, ahi = horizontal ? box.y1 : box.x1;
            if (across < alo || across > ahi) continue;
            // The k whose edge from + 2 * dir * k lies in [lo, hi].
            const int32_t k0 = dir > 0 ? CeilHalf(lo - from) : CeilHalf(from - hi);
            const int32_t k1 = dir > 0 ? FloorHalf(hi - from) : FloorHalf(from - lo);
            if (k0 > k1 || k1 < 1 || k0 > count - 1) continue;
            for (int32_t k : {k0 - 1, k0, k1, k1 + 1})
                if (k >= 1 && k < count) candidates.push_back(k);
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        const LatticePoint step{horizontal ? 2 * dir : 0, horizontal ? 0 : 2 * dir};
        for (int32_t k : candidates) {
            const LatticePoint m{a.x + step.x * k, a.y + step.y * k};
            const bool now = InChangedBox(m);
            if (now != InChangedBox({m.x - step.x, m.y - step.y}) ||
                now != InChangedBox({m.x + step.x, m.y + step.y}))
                keptMarks.push_back({{m, side}, now});
        }
    }
    size_t first = 0;
    while (first < keptMarks.size() && !keptMarks[first].inside) ++first;
    if (first == keptMarks.size()) return;  // never in a box: nothing is traced again
    const size_t m = keptMarks.size();
    bool open = false;
    for (size_t k = 1; k <= m; ++k) {
        const Mark& mark = keptMarks[(first + k) % m];
        if (mark.inside) {
            if (open) stretches.back().end = static_cast<uint32_t>(stretchSteps.size());
            open = false;
            continue;
        }
        if (!open) {
            stretches.push_back(
                {mark.step.mid, mark.step.side, static_cast<uint32_t>(stretchSteps.size()), 0});
            open = true;
        }
        stretchSteps.push_back(mark.step);
    }
}

bool OutlineTracer::Visited(int x, int y, int side) const {
    return (marks[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] &
            (1u << side)) != 0;
}

void OutlineTracer::Visit(int x, int y, int side) {
    const uint32_t i = static_cast<uint32_t>(y) * static_cast<uint32_t>(width) + static_cast<uint32_t>(x);
    if (marks[i] == 0) marked.push_back(i);
    marks[i] = static_cast<uint8_t>(marks[i] | (1u << side));
}

void OutlineTracer::TraceThrough(const PixelBox& box, std::vector<Outline>& out, bool fromFirstEdge) {
    if (!bitmap || width == 0) return;
    // Edges with midpoints in the closed box belong to pixels up to one outside it.
    PixelBox scan = box.Expanded(1).Intersect(bitmap->Bounds());
    const int32_t bx0 = 2 * box.x0, by0 = 2 * box.y0, bx1 = 2 * box.x1, by1 = 2 * box.y1;
    for (int y = scan.y0; y < scan.y1; ++y) {
        const uint8_t* row = bitmap->Row(y);
        const uint8_t* below = y > 0 ? bitmap->Row(y - 1) : nullptr;
        const uint8_t* above = y + 1 < height ? bitmap->Row(y + 1) : nullptr;
        for (int x = scan.x0; x < scan.x1; ++x) {
            if (row[x] < threshold) {
                // Clear pixels own no edge: a cut's box is mostly the hole.
                // Once a stretch: after a block that is not all clear, the
                // pixels up to the next solid one are stepped one by one.
                while (x + kBlock < scan.x1 && AllBelow(row + x, kBlock, threshold)) x += kBlock;
                while (x < scan.x1 && row[x] < threshold) ++x;
                if (x >= scan.x1) break;
            }
            // Inside a solid piece whole stretches of pixels have no edge:
            // they are stepped over a block at a time.
            while (below && above && x > 0 && x + kBlock < scan.x1 && x + kBlock < width &&
                   AllAtLeast(row + x - 1, kBlock + 2, threshold) &&
                   AllAtLeast(below + x, kBlock, threshold) && AllAtLeast(above + x, kBlock, threshold))
                x += kBlock;
            if (row[x] < threshold) continue;
            // Most solid pixels are inside: all four neighbours solid, no edge.
            if (below && above && x > 0 && x + 1 < width && below[x] >= threshold && above[x] >= threshold &&
                row[x - 1] >= threshold && row[x + 1] >= threshold)
                continue;
            for (int side = 0; side < 4; ++side) {
                if (Opaque(x + kAcrossX[side], y + kAcrossY[side]) || Visited(x, y, side)) continue;
                LatticePoint m = Midpoint(x, y, side);
                if (m.x < bx0 || m.x > bx1 || m.y < by0 || m.y > by1) continue;
                out.emplace_back();
                Trace(x, y, side, out.back(), fromFirstEdge);
            }
        }
    }
}

void OutlineTracer::Trace(int startX, int startY, int startSide, Outline& out, bool fromFirstEdge) {
    path.clear();
    int x = startX, y = startY, side = startSide;
    // Every boundary edge has one successor and one predecessor, so the walk
    // comes back to where it began; the cap only guards against a broken bitmap.
    const size_t cap = 4 * static_cast<size_t>(width) * static_cast<size_t>(height) + 4;
    auto advance = [&] {
        // Four-connected opaque pixels: with nothing ahead on the left the
        // boundary turns left around this pixel, even when the pixel ahead on
        // the right is opaque (that one only touches at a corner).
        const int aheadX = x + kAheadX[side], aheadY = y + kAheadY[side];
        if (!Opaque(aheadX, aheadY)) {
            side = (side + 1) & 3;
        } else if (Opaque(aheadX + kAcrossX[side], aheadY + kAcrossY[side])) {
            x = aheadX + kAcrossX[side];
            y = aheadY + kAcrossY[side];
            side = (side + 3) & 3;
        } else {
            x = aheadX;
            y = aheadY;
        }
    };
    do {
        Visit(x, y, side);
        path.push_back({Midpoint(x, y, side), static_cast<uint8_t>(side)});
        advance();
        // Out of the changed boxes the walk follows a kept stretch to its
        // end; the edge after it lies in a box again.
        if (stretches.empty()) continue;
        const LatticePoint mid = Midpoint(x, y, side);
        if (InChangedBox(mid)) continue;
        const Stretch* kept = StretchFrom(mid, side);
        if (!kept) continue;
        path.insert(path.end(), stretchSteps.begin() + kept->begin, stretchSteps.begin() + kept->end);
        const Step& last = stretchSteps[kept->end - 1];
        PixelOfEdge(last.mid, last.side, x, y);
        side = last.side;
        advance();
    } while ((x != startX || y != startY || side != startSide) && path.size() < cap);

    if (fromFirstEdge) {
        // The walk is a cycle: begun at its first edge in row order, it is
        // the walk a scan of the whole bitmap would have made.
        auto pixelOf = [](const Step& s) {
            int px = 0, py = 0;
            PixelOfEdge(s.mid, s.side, px, py);
            return std::pair(py, px);
        };
        size_t first = 0;
        auto firstKey = std::tuple(pixelOf(path[0]), path[0].side);
        for (size_t i = 1; i < path.size(); ++i) {
            const auto key = std::tuple(pixelOf(path[i]), path[i].side);
            if (key < firstKey) {
                firstKey = key;
                first = i;
            }
        }
        std::rotate(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(first), path.end());
        startY = std::get<0>(firstKey).first;
        startX = std::get<0>(firstKey).second;
        startSide = std::get<1>(firstKey);
    }

    // Keep the ends of each straight run, starting at the beginning of one.
    const size_t n = path.size();
    size_t start = 0;
    while (start < n && path[start].side == path[(start + n - 1) % n].side) ++start;
    out.points.clear();
    for (size_t k = 0; k < n; ++k) {
        const Step& s = path[(start + k) % n];
        const Step& before = path[(start + k + n - 1) % n];
        const Step& after = path[(start + k + 1) % n];
        if (s.side != before.side || s.side != after.side) out.points.push_back(s.mid);
    }

    out.seedX = startX;
    out.seedY = startY;
    out.seedSide = startSide;
    out.minX = out.minY = std::numeric_limits<int32_t>::max();
    out.maxX = out.maxY = std::numeric_limits<int32_t>::min();
    double twice = 0, mx = 0, my = 0;
    const size_t m = out.points.size();
    for (size_t i = 0; i < m; ++i) {
        const LatticePoint a = out.points[i], b = out.points[(i + 1) % m];
        out.minX = std::min(out.minX, a.x);
        out.minY = std::min(out.minY, a.y);
        out.maxX = std::max(out.maxX, a.x);
        out.maxY = std::max(out.maxY, a.y);
        const double ax = a.x * 0.5, ay = a.y * 0.5, bx = b.x * 0.5, by = b.y * 0.5;
        const double cross = ax * by - bx * ay;
        twice += cross;
        mx += (ax + bx) * cross;
        my += (ay + by) * cross;
    }
    out.area = twice * 0.5;
    out.momentX = mx / 6.0;
    out.momentY = my / 6.0;
}

}  // namespace engine
