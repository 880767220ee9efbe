#pragma once
// Triangles for drawing authored shapes: convex or concave simple polygons,
// in either winding, with repeated or collinear points tolerated.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Appends triangles (index triples into `points`, counter-clockwise) to
// `out`. False, with why in *error and nothing appended, for fewer than three
// distinct points, no area, or edges that cross.
bool Triangulate(std::span<const Vec2> points, std::vector<uint32_t>& out, std::string& error);

}  // namespace engine
