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

}  // namespace engine
