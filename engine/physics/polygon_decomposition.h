#pragma once
// Splits a simple polygon into convex pieces small enough for Box2D.
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Closer points are one point (Box2D's own welding distance, doubled).
constexpr float kPolygonWeldDistance = 0.005f;
// Pieces of less area (square metres) are slivers and are left out.
constexpr float kPolygonMinArea = 1e-5f;

// Convex, counter-clockwise pieces of at most maxVertices points covering
// the outline (either winding). Repeated and collinear points and slivers are
// dropped; an outline that does not enclose area gives nothing. Ear clipping,
// then neighbouring pieces merged while the result stays convex.
std::vector<std::vector<Vec2>> DecomposePolygon(std::span<const Vec2> outline, int maxVertices = 8);

// The points of a convex polygon as a valid Box2D polygon: counter-clockwise,
// welded, without collinear points. Empty when it is degenerate (or concave).
std::vector<Vec2> CleanConvexPolygon(std::span<const Vec2> points);

// Signed area; positive for counter-clockwise.
float PolygonArea(std::span<const Vec2> points);

}  // namespace engine
