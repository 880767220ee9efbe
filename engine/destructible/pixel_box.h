/*
 * Does integer arithmetic on pixel areas, where an empty box adds nothing to a union and does not
 * grow when expanded.
 */
#pragma once
// A rectangle of whole pixels, half-open: x0 <= x < x1, y0 <= y < y1.
#include <algorithm>

namespace engine {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int Width() const { return Empty() ? 0 : x1 - x0; }
    int Height() const { return Empty() ? 0 : y1 - y0; }
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    PixelBox Union(const PixelBox& o) const {
        // An empty box must not count by its coordinates: a default one at (0, 0) would stretch
        // the union to the origin.
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    PixelBox Intersect(const PixelBox& o) const {
        PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        // Disjoint inputs give an inverted box, replaced by the default one so that empty results
        // compare equal.
        return r.Empty() ? PixelBox{} : r;
    }
    bool Overlaps(const PixelBox& o) const { return !Intersect(o).Empty(); }
    PixelBox Expanded(int by) const { return Empty() ? *this : PixelBox{x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool operator==(const PixelBox&) const = default;
};

}  // namespace engine
