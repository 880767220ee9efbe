#pragma once
// Marching squares over an alpha bitmap: the closed boundaries between
// opaque pixels (alpha at or above a threshold) and the rest, each passing
// through the midpoints of the pixel edges it follows.
//
// Opaque pixels are 4-connected: two that touch only at a corner belong to
// different pieces (a corner is no joint a piece could hang from). Each
// piece has exactly one outline running counter-clockwise around it; each
// hole in it has one running clockwise.
//
// Points are in doubled pixel units (pixel corners are even numbers), so the
// midpoints are exact. Only the first and last midpoint of each straight run
// of edges are kept: the dropped ones lie on the segment between them.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/destructible/alpha_bitmap.h"
#include "engine/destructible/pixel_box.h"

namespace engine {

struct LatticePoint {
    int32_t x = 0, y = 0;
    bool operator==(const LatticePoint&) const = default;
};

struct Outline {
    uint32_t id = 0;                                 // unique within the shape that owns it
    std::vector<LatticePoint> points;                // doubled pixel units
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;  // bounds of the points, doubled units
    double area = 0;                                 // square pixels; negative for a hole
    double momentX = 0, momentY = 0;                 // first moments of that signed area, pixel units
    int seedX = 0, seedY = 0;                        // an opaque pixel this outline runs along
    int seedSide = 0;                                // the side of it the outline starts along

    bool IsHole() const { return area < 0; }
    // Whether an edge it follows has its midpoint inside the closed box
    // (pixel corners, as the box's own numbers are).
    bool PassesThrough(const PixelBox& box) const;
    // Whether the pixel's centre lies inside the closed path.
    bool Encloses(int pixelX, int pixelY) const;
    // The points in pixel units.
    std::vector<Vec2> PixelPoints() const;
};

// Reusable state of tracing: which edges a pass has already followed.
class OutlineTracer {
  public:
    // Starts a pass over a bitmap; edges are traced at most once a pass.
    void BeginPass(const AlphaBitmap& bitmap, uint8_t threshold);
    // Traces every outline not yet traced this pass that has an edge with its
    // midpoint in the closed box, appending them to `out` (ids left 0).
    // `fromFirstEdge`: each starts along its first edge in row order (lowest
    // row, then leftmost pixel, then side), as a trace of the whole bitmap
    // finds it: the same pixels give the same outline, point for point,
    // wherever the trace came upon it.
    void TraceThrough(const PixelBox& box, std::vector<Outline>& out, bool fromFirstEdge = false);

    // After pixels changed only within `boxes` (each reaching two pixels
    // beyond the pixels changed), an outline through them is traced again,
    // but its stretches outside every box are as they were: given the old
    // outline, a trace that comes upon one of them takes it whole instead
    // of walking it edge by edge. The outlines come out point for point as
    // a walk of every edge makes them. Both hold until the next BeginPass.
    void SetChangedBoxes(std::span<const PixelBox> boxes);
    void KeepUnchanged(const Outline& old);

  private:
    bool Opaque(int x, int y) const { return bitmap->At(x, y) >= threshold; }
    bool Visited(int x, int y, int side) const;
    void Visit(int x, int y, int side);
    void Trace(int x, int y, int side, Outline& out, bool fromFirstEdge);

    const AlphaBitmap* bitmap = nullptr;
    uint8_t threshold = 128;
    int width = 0, height = 0;
    // Per pixel, four bits of followed sides; the pixels marked are listed
    // so the next pass clears only them (a byte a pixel, cleared in the time
    // the tracing took).
    std::vector<uint8_t> marks;
    std::vector<uint32_t> marked;
    struct Step {
        LatticePoint mid;
        uint8_t side;
    };
    // Kept stretches: their first and last edges and the ends of the
    // straight runs between, which is all a trace keeps of them.
    struct Stretch {
        LatticePoint mid;
        uint8_t side = 0;
        uint32_t begin = 0, end = 0;  // into stretchSteps
    };
    bool InChangedBox(LatticePoint mid) const;
    // The stretch an edge outside the changed boxes begins, or null.
    const Stretch* StretchFrom(LatticePoint mid, int side) const;
    std::vector<Step> path;

    std::vector<PixelBox> changedBoxes;  // doubled units, closed
    std::vector<Stretch> stretches;
    std::vector<Step> stretchSteps;
    struct Mark {
        Step step;
        bool inside;
    };
    std::vector<Mark> keptMarks;
    std::vector<int32_t> candidates;
};

}  // namespace engine
