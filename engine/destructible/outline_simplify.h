#pragma once
// Douglas-Peucker on a closed outline: the fewest of its points that keep
// every dropped point within `tolerance` pixels of the simplified path.
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/destructible/outline_tracer.h"

namespace engine {

// Points in pixel units, in the outline's order. A tolerance of 0 or less
// only drops points on straight lines.
std::vector<Vec2> SimplifyOutline(std::span<const LatticePoint> points, float tolerance);
// The same for an outline traced inside a box from (0, 0) to `corner`
// (doubled units), such as one tile of a bigger bitmap: where the outline
// turns on the box's edge it is never moved, so the outlines of two tiles
// side by side meet at the same points on their shared edge, with no step
// between them for a rolling ball to catch on.
std::vector<Vec2> SimplifyOutline(std::span<const LatticePoint> points, float tolerance, LatticePoint corner);

}  // namespace engine
