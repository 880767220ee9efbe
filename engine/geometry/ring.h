#pragma once
// Rings of points in double precision and the tolerances that decide when
// two points are one and when a corner goes straight on. Each layer picks
// its own: pixel outlines weld relative to their size, physics shapes at
// the physics engine's welding distance.
#include <span>
#include <vector>

namespace engine::geometry {

struct Point {
    double x = 0, y = 0;
};
using Ring = std::vector<Point>;

inline double Cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
inline double Distance2(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

struct Tolerance {
    // A corner whose turn has a sine at or below this goes straight on.
    double straightSine = 1e-9;
    // Points closer than this are one point...
    double weldAbsolute = 0;
    // ...and so are points closer than this times the larger of 1 and their
    // distance from the origin (for coordinates of any scale).
    double weldRelative = 1e-6;

    bool Same(Point a, Point b) const;
    // The turn at b (the cross product): positive left, negative right, 0
    // when (nearly) straight or when an edge has no length.
    double Turn(Point a, Point b, Point c) const;
};

// Signed area, positive for counter-clockwise.
double SignedArea(std::span<const Point> ring);

// Drops repeated points and points where the ring goes straight on or turns
// straight back, until none is left; fewer than 3 points clear the ring.
void CleanRing(Ring& ring, const Tolerance& tolerance);

// Inside or on the edges of the counter-clockwise triangle abc.
inline bool InTriangle(Point p, Point a, Point b, Point c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace engine::geometry
