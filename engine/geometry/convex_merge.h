#pragma once
// Neighbouring convex pieces of one ring merged while their union stays
// convex (a simple form of Hertel-Mehlhorn): fewer, larger pieces.
#include <functional>
#include <vector>

#include "engine/geometry/ear_clipping.h"

namespace engine::geometry {

// Piece a holds the edge u->v and piece b the edge v->u: their union as one
// ring, from v round a to u, then round b back to before v.
Piece JoinAlong(const Piece& a, const Piece& b, int u, int v);

// Whether a union may stand as one piece: it gets the joined ring (and the
// shared edge) and may tidy the ring it keeps; false refuses the merge.
using MergeTest = std::function<bool(Piece& joined, int u, int v)>;

enum class MergePasses {
    // One sweep, looking again around each piece as it grows.
    One,
    // Sweeps until one merges nothing.
    UntilNoneMerge,
};

std::vector<Piece> MergeConvex(std::vector<Piece> pieces, const MergeTest& accept, MergePasses passes);

}  // namespace engine::geometry
