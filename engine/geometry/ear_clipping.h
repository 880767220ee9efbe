#pragma once
// Ear clipping of a counter-clockwise ring into triangles.
#include <vector>

#include "engine/geometry/ring.h"

namespace engine::geometry {

// Corners of a ring by index, counter-clockwise.
using Piece = std::vector<int>;

enum class WhenStuck {
    // No ear is left (a ring that crosses itself): give up, nothing made.
    Fail,
    // Cut the most convex corner anyway: for bodies, where overlapping
    // pieces do no harm and a missing piece would.
    CutMostConvex,
};

// Triangles of a counter-clockwise, weakly simple ring (bridged holes
// allowed), each counter-clockwise with area. Corners that go straight on
// are cut away alone. False only when stuck with WhenStuck::Fail.
bool EarClip(const Ring& ring, const Tolerance& tolerance, WhenStuck stuck, std::vector<Piece>& triangles);

}  // namespace engine::geometry
