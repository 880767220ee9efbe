#pragma once
// A polygon with holes as convex pieces small enough for Box2D. The holes
// are bridged into the outer ring, the ring is cut into triangles by ear
// clipping, and neighbouring triangles are merged while the union stays
// convex and within the vertex budget (Hertel-Mehlhorn).
//
// Outlines traced from pixels are simple, but simplifying them may make a
// thin neck cross itself or a hole poke out of its piece. The decomposition
// does not fail on such input: every piece it returns is still strictly
// convex with positive area; only the cover is then approximate.
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

constexpr int kMaxConvexVertices = 8;

// Counter-clockwise pieces of 3 to maxVertices (clamped to 3-8) points. The
// outer ring and the holes may have either winding; rings without area are
// ignored, and so is a hole that is not inside the outer ring.
std::vector<std::vector<Vec2>> DecomposeWithHoles(std::span<const Vec2> outer,
                                                  std::span<const std::vector<Vec2>> holes,
                                                  int maxVertices = kMaxConvexVertices);

// What every returned piece satisfies: 3 to maxVertices points, each turn
// strictly to the left, positive area.
bool IsConvexPiece(std::span<const Vec2> piece, int maxVertices = kMaxConvexVertices);

// Signed area, positive for counter-clockwise (double sums: outlines of big
// sprites have large coordinates).
double RingArea(std::span<const Vec2> ring);

}  // namespace engine
