// Outlines, simplification and convex pieces, without a world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/random.h"
#include "engine/destructible/outline_simplify.h"
#include "engine/destructible/outline_tracer.h"
#include "engine/destructible/sprite_shape.h"
#include "engine/geometry/convex_decomposition.h"

namespace engine::test {
namespace {

// Rows as drawn, top first: '#' solid, anything else clear.
AlphaBitmap Draw(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // it. Bitmap rows count upwards, so row r lands on y = h - 1 - r: in {"#.", ".#"} the first
    // '#' becomes pixel (0, 1).
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    AlphaBitmap b(w, h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            if (rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#') b.Set(x, h - 1 - r, 255);
    return b;
}

// Gives a disc, or a ring when inner is above 0; both radii are inclusive and in pixels.
AlphaBitmap Disc(int size, float cx, float cy, float outer, float inner = 0) {
    AlphaBitmap b(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance is measured from the pixel's centre, half a pixel in from its corner, so a
            // whole-number cx lies on the line between two columns.
            float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            if (d <= outer && d >= inner) b.Set(x, y, 255);
        }
    return b;
}

double CoverArea(const SpriteShape& shape) {
    double a = 0;
    for (const auto& part : shape.Parts())
        for (const auto& piece : part.Cover()) a += RingArea(piece);
    return a;
}

size_t HoleCount(const SpriteShape& shape) {
    size_t n = 0;
    for (const auto& part : shape.Parts()) n += part.holes.size();
    return n;
}

struct TraceCase {
    const char* name;
    std::vector<std::string> rows;
    size_t parts;
    size_t holes;
    double area;  // midpoint outlines cut an eighth of a pixel off each outer corner
};

class Tracing : public ::testing::TestWithParam<TraceCase> {};

// Each case runs a full trace of a drawn bitmap, and the area has to match almost exactly because
// these outlines are not allowed to lose anything to simplification.
TEST_P(Tracing, FindsPartsHolesAndArea) {
    const TraceCase& c = GetParam();
    SpriteShape shape(Draw(c.rows), {});
    shape.Update();
    EXPECT_EQ(shape.Parts().size(), c.parts);
    EXPECT_EQ(HoleCount(shape), c.holes);
    EXPECT_NEAR(shape.Area(), c.area, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, Tracing,
    ::testing::Values(TraceCase{"one_pixel", {"#"}, 1, 0, 0.5}, TraceCase{"bar", {"###", "###"}, 1, 0, 5.5},
                      TraceCase{"ring", {"###", "#.#", "###"}, 1, 1, 8.0},
                      // Touching only at a corner is no joint.
                      TraceCase{"diagonal_pair", {"#.", ".#"}, 2, 0, 1.0},
                      TraceCase{
                          "island_in_a_hole", {"#####", "#...#", "#.#.#", "#...#", "#####"}, 2, 1, 16.5},
                      // Holes meeting at a corner are one hole.
                      TraceCase{"corner_holes", {"####", "#.##", "##.#", "####"}, 1, 1, 14.0},
                      TraceCase{"nothing", {"...", "..."}, 0, 0, 0.0}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

TEST(Simplification, KeepsEveryDroppedPointWithinTheTolerance) {
    // A shallow staircase: 40 steps of one pixel up, four along.
    AlphaBitmap b(160, 41);
    // Column x is filled up to row x / 4, so the last column reaches row 39 and the top row of the
    // 41 stays clear.
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y <= x / 4; ++y) b.Set(x, y, 255);
    SpriteShape shape(b, {});
    shape.Update();
    // One solid part without holes has a single outline, which is why index 0 is the whole
    // staircase.
    ASSERT_EQ(shape.OutlineCount(), 1u);
    const Outline& outline = shape.OutlineAt(0);
    for (float tolerance : {0.0f, 0.5f, 1.0f, 3.0f}) {
        std::vector<Vec2> simple = SimplifyOutline(outline.points, tolerance);
        ASSERT_GE(simple.size(), 3u);
        // Lattice points count half pixels, because the outline runs through midpoints; halving
        // them gives the pixel units that the simplified points and the tolerance use.
        for (LatticePoint lp : outline.points) {
            const Vec2 p{lp.x * 0.5f, lp.y * 0.5f};
            float best = 1e9f;
            for (size_t i = 0; i < simple.size(); ++i) {
                // The modulo joins the last point back to the first, so the closing edge is
                // measured too.
                Vec2 a = simple[i], d = simple[(i + 1) % simple.size()] - a;
                // Projects p onto the edge and clamps to its ends, so the distance is to the
                // segment and not to the endless line. The floor of 1e-12 avoids dividing by zero
                // if two neighbouring points coincide.
                float t = std::clamp(Vec2::Dot(p - a, d) / std::max(d.SqrLength(), 1e-12f), 0.0f, 1.0f);
                best = std::min(best, Vec2::Distance(p, a + d * t));
            }
            // The extra 1e-4 only covers float rounding, which matters most at tolerance 0.
            ASSERT_LE(best, tolerance + 1e-4f) << "tolerance " << tolerance;
        }
        // The inner corner of a step four along and one up lies 4 / sqrt(17), about 0.97 pixels,
        // from the line through the outer corners. A tolerance of 1 can therefore drop the whole
        // flight, while 0.5 need not.
        if (tolerance >= 1) {
            EXPECT_LE(simple.size(), 8u) << "a staircase this regular is a few straight lines";
        }
    }
}

// The area is that of the outer ring less the holes lying inside it, whichever way round the rings
// run.
struct PolygonCase {
    const char* name;
    std::vector<Vec2> outer;
    std::vector<std::vector<Vec2>> holes;
    double area;
};

class Decomposition : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(Decomposition, ConvexPiecesCoverTheAreaExactly) {
    const PolygonCase& c = GetParam();
    auto pieces = DecomposeWithHoles(c.outer, c.holes);
    double area = 0;
    for (const auto& piece : pieces) {
        EXPECT_TRUE(IsConvexPiece(piece)) << piece.size() << " points";
        // Right areas alone could hide a gap behind an overlap of equal size, but too much or too
        // little cover shows up here.
        area += RingArea(piece);
    }
    // The slack grows with the area and stops shrinking at 1e-4: 108 allows 0.0108, and the flat
    // case with area 0 still has some room.
    EXPECT_NEAR(area, c.area, 1e-4 * std::max(1.0, c.area));
}

std::vector<Vec2> Box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
std::vector<Vec2> Reversed(std::vector<Vec2> v) { return {v.rbegin(), v.rend()}; }

INSTANTIATE_TEST_SUITE_P(
    Polygons, Decomposition,
    ::testing::Values(
        PolygonCase{"square", Box(0, 0, 4, 4), {}, 16},
        PolygonCase{"clockwise_square", Reversed(Box(0, 0, 4, 4)), {}, 16},
        PolygonCase{"square_hole", Box(0, 0, 10, 10), {Box(3, 3, 7, 7)}, 84},
        // Holes level with each other: bridges meet vertices on the ray.
        PolygonCase{"three_holes_in_a_row",
                    Box(0, 0, 20, 6),
                    {Box(2, 2, 4, 4), Box(8, 2, 10, 4), Box(14, 2, 16, 4)},
                    108},
        PolygonCase{"comb",
                    {{0, 0}, {9, 0}, {9, 5}, {8, 5}, {8, 1}, {7, 1}, {7, 5}, {6, 5}, {6, 1}, {5, 1},
                     {5, 5}, {4, 5}, {4, 1}, {3, 1}, {3, 5}, {2, 5}, {2, 1}, {1, 1}, {1, 5}, {0, 5}},
                    {},
                    29},
        PolygonCase{
            "collinear_and_repeated_points", {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}, {}, 4},
        PolygonCase{"hole_outside_is_ignored", Box(0, 0, 2, 2), {Box(5, 5, 6, 6)}, 4},
        PolygonCase{"flat", {{0, 0}, {1, 0}, {2, 0}}, {}, 0}),
    [](const ::testing::TestParamInfo<PolygonCase>& info) { return std::string(info.param.name); });

TEST(Decomposition, ManyHolesInADiscAreCoveredWithinThreePercent) {
    // A disc with a ring of round holes, as stamps leave it; simplified at
    // one pixel the pieces still cover the solid pixels closely.
    AlphaBitmap b = Disc(200, 100, 100, 90);
    for (int k = 0; k < 12; ++k) {
        const float a = static_cast<float>(k) * 0.5236f;
        const float hx = 100 + 55 * std::cos(a), hy = 100 + 55 * std::sin(a);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (std::hypot(x + 0.5f - hx, y + 0.5f - hy) <= 12) b.Set(x, y, 0);
    }
    SpriteShape shape(b, {128, 1.0f});
    shape.Update();
    ASSERT_EQ(shape.Parts().size(), 1u);
    EXPECT_EQ(shape.Parts()[0].holes.size(), 12u);
    const double pixels = static_cast<double>(b.CountAtLeast(128));
    EXPECT_NEAR(CoverArea(shape), pixels, 0.03 * pixels);
    for (const auto& piece : shape.Parts()[0].Cover()) EXPECT_TRUE(IsConvexPiece(piece));
}

// Canonical outlines: each ring from its smallest point, rings sorted.
std::vector<std::vector<std::pair<int, int>>> Rings(const SpriteShape& shape) {
    std::vector<std::vector<std::pair<int, int>>> out;
    for (size_t i = 0; i < shape.OutlineCount(); ++i) {
        std::vector<std::pair<int, int>> r;
        for (auto p : shape.OutlineAt(i).points) r.push_back({p.x, p.y});
        // A ring may start at any of its points, so it is turned to begin at its smallest. The
        // direction is kept, so a ring traced the wrong way round would still differ.
        std::rotate(r.begin(), std::min_element(r.begin(), r.end()), r.end());
        out.push_back(r);
    }
    // The order in which outlines are stored depends on the history of cuts and must not count as
    // a difference.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(IncrementalTracing, TracesOnlyWhatACutReachesAndAgreesWithAFullTrace) {
    SpriteShape shape(Disc(256, 128, 128, 120), {128, 1.0f});
    shape.Update();
    Random rng(7);
    for (int i = 0; i < 40; ++i) {
        // The start is at most 240 and the side at most 16, so the square cannot pass the bitmap's
        // edge at 256.
        const int x = rng.Range(0, 240), y = rng.Range(0, 240), s = rng.Range(2, 16);
        shape.EditBitmap().Fill({x, y, x + s, y + s}, 0);
        // Writing to the bitmap and reporting the change are separate steps. The marked box has to
        // cover every pixel written, since the update looks again only where it was told to.
        shape.MarkChanged({x, y, x + s, y + s});
        const ShapeUpdate update = shape.Update();
        EXPECT_FALSE(update.full);
        EXPECT_LE(update.partsDecomposed, 2u) << "only the parts the cut touched";
    }
    // The fresh shape gets the final pixels and the same settings but no history, so an error left
    // behind by any of the 40 updates would show as a difference.
    SpriteShape fresh(shape.Bitmap(), {128, 1.0f});
    fresh.Update();
    EXPECT_EQ(Rings(shape), Rings(fresh));
    EXPECT_EQ(shape.Parts().size(), fresh.Parts().size());
    EXPECT_NEAR(shape.Area(), fresh.Area(), 1e-6);
}

// Without simplification each part's cover is exact, so its area tells
// whether every tile's pieces went to the right part.
void ExpectCoversMatchParts(const SpriteShape& shape, const char* when) {
    for (const ShapePart& part : shape.Parts()) {
        double a = 0;
        for (const auto& piece : part.Cover()) a += RingArea(piece);
        EXPECT_NEAR(a, part.area, 1e-3 * std::max(1.0, part.area)) << when << ": part " << part.id;
    }
}

TEST(IncrementalTracing, CutsAcrossTilesDecomposeOnlyTheirTilesAndSplitTheCovers) {
    // Three tiles wide: a part crosses tiles, and a cut line through all of
    // them splits it into pieces whose tiles were not all decomposed again.
    const int side = 3 * kCoverTileSide;
    SpriteShape shape(AlphaBitmap(side, side, 255), {128, 0.0f});
    shape.Update();
    ExpectCoversMatchParts(shape, "whole");
    Random rng(11);
    for (int i = 0; i < 30; ++i) {
        const int x = rng.Range(0, side - 12), y = rng.Range(0, side - 12);
        shape.EditBitmap().Fill({x, y, x + 10, y + 10}, 0);
        shape.MarkChanged({x, y, x + 10, y + 10});
        EXPECT_LE(shape.Update().tilesDecomposed, 4u) << "a 10 px cut reaches at most four tiles";
    }
    ExpectCoversMatchParts(shape, "holes");
    // A ring of cuts around the middle tile frees it with its holes; then a
    // line through the bottom row of tiles cuts a strip off.
    const int t = kCoverTileSide;
    for (const PixelBox& cut :
         {PixelBox{t - 2, t - 2, 2 * t + 2, t}, PixelBox{t - 2, 2 * t, 2 * t + 2, 2 * t + 2},
          PixelBox{t - 2, t, t, 2 * t}, PixelBox{2 * t, t, 2 * t + 2, 2 * t}}) {
        shape.EditBitmap().Fill(cut, 0);
        shape.MarkChanged(cut);
        shape.Update();
    }
    const size_t afterRing = shape.Parts().size();
    EXPECT_GE(afterRing, 2u);
    ExpectCoversMatchParts(shape, "ring cut");
    shape.EditBitmap().Fill({0, t / 2, side, t / 2 + 3}, 0);
    shape.MarkChanged({0, t / 2, side, t / 2 + 3});
    shape.Update();
    EXPECT_GT(shape.Parts().size(), afterRing);
    ExpectCoversMatchParts(shape, "strip cut");
    SpriteShape fresh(shape.Bitmap(), {128, 0.0f});
    fresh.Update();
    EXPECT_NEAR(CoverArea(shape), CoverArea(fresh), 1e-3 * CoverArea(fresh));

    // A piece taken out keeps its tiles and stays exact after cuts of its own.
    PixelBox crop;
    size_t biggest = 0;
    for (size_t i = 0; i < shape.Parts().size(); ++i)
        if (shape.Parts()[i].area > shape.Parts()[biggest].area) biggest = i;
    SpriteShape piece = shape.ExtractPart(biggest, crop);
    ExpectCoversMatchParts(piece, "extracted");
    piece.EditBitmap().Fill({0, 0, piece.Bitmap().Width(), 40}, 0);
    piece.MarkChanged({0, 0, piece.Bitmap().Width(), 40});
    piece.Update();
    ExpectCoversMatchParts(piece, "extracted and cut");
    ExpectCoversMatchParts(shape, "after the extraction");
}

// Every convex piece of every part, in one sorted list: what the colliders
// are made of, whatever order the parts came in.
std::vector<std::vector<std::pair<float, float>>> AllPieces(const SpriteShape& shape) {
    std::vector<std::vector<std::pair<float, float>>> out;
    for (const ShapePart& part : shape.Parts())
        for (const auto& piece : part.Cover()) {
            std::vector<std::pair<float, float>> p;
            for (Vec2 v : piece) p.push_back({v.x, v.y});
            out.push_back(std::move(p));
        }
    std::sort(out.begin(), out.end());
    return out;
}

struct RecutCase {
    const char* name;
    AlphaBitmap start;
    int cuts;
    int radius;    // of the round cuts; their rims are soft
    bool bridges;  // cuts run along tile edges and through the middle
};

class TileRecut : public ::testing::TestWithParam<RecutCase> {};

// Cuts trace again only what they reach inside each tile; the pieces must
// be those a shape traced from scratch makes of the same pixels, point for
// point, or pieces would move in the world with the route the cuts took.
TEST_P(TileRecut, CutTilesGiveThePiecesOfATraceFromScratch) {
    const RecutCase& c = GetParam();
    SpriteShape shape(c.start, {128, 1.0f});
    shape.Update();
    Random rng(23);
    const int w = c.start.Width(), h = c.start.Height();
    for (int i = 0; i < c.cuts; ++i) {
        int cx = rng.Range(0, w - 1), cy = rng.Range(0, h - 1);
        if (c.bridges && i % 2 == 0) {
            // Astride a tile edge, so both tiles and the outlines crossing
            // between them are traced again.
            cx = kCoverTileSide * rng.Range(1, std::max(1, w / kCoverTileSide - 1));
        }
        const PixelBox box =
            PixelBox{cx - c.radius - 1, cy - c.radius - 1, cx + c.radius + 2, cy + c.radius + 2}.Intersect(
                shape.Bitmap().Bounds());
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                const float d = std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy));
                const float keep = std::clamp(d - static_cast<float>(c.radius), 0.0f, 1.0f);
                const uint8_t a = shape.Bitmap().At(x, y);
                shape.EditBitmap().Set(x, y, static_cast<uint8_t>(static_cast<float>(a) * keep));
            }
        shape.MarkChanged(box);
        shape.Update();
        if (i % 7 != 6) continue;
        SpriteShape fresh(shape.Bitmap(), {128, 1.0f});
        fresh.Update();
        ASSERT_EQ(AllPieces(shape), AllPieces(fresh)) << c.name << " after cut " << i;
    }
    SpriteShape fresh(shape.Bitmap(), {128, 1.0f});
    fresh.Update();
    EXPECT_EQ(AllPieces(shape), AllPieces(fresh)) << c.name;
    EXPECT_EQ(shape.Parts().size(), fresh.Parts().size()) << c.name;
}

AlphaBitmap Holed(int side, int holes, int radius) {
    AlphaBitmap b(side, side, 255);
    Random rng(5);
    for (int i = 0; i < holes; ++i) {
        const int cx = rng.Range(0, side - 1), cy = rng.Range(0, side - 1);
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) b.Set(x, y, 0);
    }
    return b;
}

AlphaBitmap Slit(int side) {
    // Cut across but for a bridge: one cut there splits it in two.
    AlphaBitmap b(side, side, 255);
    b.Fill({0, side / 2 - 6, side / 2 - 10, side / 2 + 6}, 0);
    b.Fill({side / 2 + 10, side / 2 - 6, side, side / 2 + 6}, 0);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TileRecut,
    ::testing::Values(RecutCase{"solid slab", AlphaBitmap(384, 384, 255), 30, 20, false},
                      RecutCase{"slab with many holes", Holed(384, 120, 8), 30, 14, false},
                      RecutCase{"disc, cuts astride tile edges", Disc(300, 150, 150, 140, 20), 30, 12, true},
                      RecutCase{"slit slab that splits", Slit(256), 12, 30, true},
                      RecutCase{"crumbs from small cuts", Holed(256, 40, 3), 60, 3, true}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

struct SpliceCase {
    const char* name;
    AlphaBitmap start;
    int cutsAtOnce;  // boxes changed before one trace
    int radius;      // of the round, soft cuts
    bool firstEdge;  // outlines begun at their first edge in row order
};

class SplicedTracing : public ::testing::TestWithParam<SpliceCase> {};

// After a cut, the stretches of old outlines outside the changed boxes are
// taken whole rather than walked; the outlines must come out exactly as a
// walk of every edge makes them (points, start, area, moments), whether a
// cut splits an outline, joins two, or several boxes reach the same one.
TEST_P(SplicedTracing, KeptStretchesGiveTheOutlinesOfAFullWalk) {
    const SpliceCase& c = GetParam();
    AlphaBitmap bitmap = c.start;
    const int w = bitmap.Width(), h = bitmap.Height();
    OutlineTracer tracer, walker;
    std::vector<Outline> outlines;
    tracer.BeginPass(bitmap, 128);
    tracer.TraceThrough(bitmap.Bounds(), outlines, c.firstEdge);
    Random rng(31);
    for (int round = 0; round < 40; ++round) {
        std::vector<PixelBox> boxes;
        for (int k = 0; k < c.cutsAtOnce; ++k) {
            const int cx = rng.Range(0, w), cy = rng.Range(0, h);
            const PixelBox cut =
                PixelBox{cx - c.radius - 1, cy - c.radius - 1, cx + c.radius + 2, cy + c.radius + 2}
                    .Intersect(bitmap.Bounds());
            for (int y = cut.y0; y < cut.y1; ++y)
                for (int x = cut.x0; x < cut.x1; ++x) {
                    const float d = std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy));
                    const float keep = std::clamp(d - static_cast<float>(c.radius), 0.0f, 1.0f);
                    bitmap.Set(x, y, static_cast<uint8_t>(static_cast<float>(bitmap.At(x, y)) * keep));
                }
            boxes.push_back(cut.Expanded(2).Intersect(bitmap.Bounds()));
        }
        auto touched = [&](const Outline& o) {
            return std::any_of(boxes.begin(), boxes.end(),
                               [&](const PixelBox& b) { return o.PassesThrough(b); });
        };
        tracer.BeginPass(bitmap, 128);
        tracer.SetChangedBoxes(boxes);
        walker.BeginPass(bitmap, 128);
        std::vector<Outline> kept, spliced, walked;
        for (Outline& o : outlines) {
            if (!touched(o)) {
                kept.push_back(std::move(o));
                continue;
            }
            tracer.KeepUnchanged(o);
        }
        for (const PixelBox& b : boxes) {
            tracer.TraceThrough(b, spliced, c.firstEdge);
            walker.TraceThrough(b, walked, c.firstEdge);
        }
        ASSERT_EQ(spliced.size(), walked.size()) << c.name << ", round " << round;
        for (size_t i = 0; i < spliced.size(); ++i) {
            const Outline &a = spliced[i], &b = walked[i];
            ASSERT_EQ(a.points, b.points) << c.name << ", round " << round << ", outline " << i;
            EXPECT_EQ(std::tie(a.seedX, a.seedY, a.seedSide, a.minX, a.minY, a.maxX, a.maxY),
                      std::tie(b.seedX, b.seedY, b.seedSide, b.minX, b.minY, b.maxX, b.maxY));
            EXPECT_EQ(a.area, b.area);
            EXPECT_EQ(a.momentX, b.momentX);
            EXPECT_EQ(a.momentY, b.momentY);
        }
        outlines = std::move(kept);
        outlines.insert(outlines.end(), spliced.begin(), spliced.end());
    }
    // What the cuts left, traced afresh, is what the outlines say.
    std::vector<Outline> fresh;
    walker.BeginPass(bitmap, 128);
    walker.TraceThrough(bitmap.Bounds(), fresh, c.firstEdge);
    double area = 0, freshArea = 0;
    for (const Outline& o : outlines) area += o.area;
    for (const Outline& o : fresh) freshArea += o.area;
    EXPECT_EQ(outlines.size(), fresh.size()) << c.name;
    EXPECT_NEAR(area, freshArea, 1e-6) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SplicedTracing,
    ::testing::Values(SpliceCase{"slit slab that splits", Slit(200), 1, 12, false},
                      SpliceCase{"slit slab, tile order", Slit(200), 1, 12, true},
                      SpliceCase{"holes joined by cuts", Holed(160, 60, 5), 1, 6, true},
                      SpliceCase{"several boxes on one outline", Holed(160, 20, 4), 3, 5, false},
                      SpliceCase{"ring cut apart", Disc(180, 90, 90, 85, 40), 2, 9, true},
                      SpliceCase{"crumbs", Holed(120, 30, 2), 4, 2, true}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TiledCovers, NeighbouringTilesMeetAtTheSameHeight) {
    // A slope over four tiles, rising a pixel every seven: simplified
    // tile by tile, each tile's top must end where the next one's starts,
    // or a ball rolling over the edge between them meets a step.
    const int t = kCoverTileSide, side = 4 * t;
    AlphaBitmap b(side, t);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < 20 + x / 7 && y < t; ++y) b.Set(x, y, 255);
    for (float tolerance : {1.0f, 2.0f}) {
        SpriteShape shape(b, {128, tolerance});
        shape.Update();
        ASSERT_EQ(shape.Parts().size(), 1u);
        for (int seam = t; seam < side; seam += t) {
            // The highest point on the seam of the pieces on either side.
            float left = -1, right = -1;
            for (const auto& piece : shape.Parts()[0].Cover()) {
                float lo = 1e9f, hi = -1e9f, top = -1;
                for (Vec2 p : piece) {
                    lo = std::min(lo, p.x);
                    hi = std::max(hi, p.x);
                    if (p.x == static_cast<float>(seam)) top = std::max(top, p.y);
                }
                if (top < 0) continue;
                if (hi <= static_cast<float>(seam)) left = std::max(left, top);
                if (lo >= static_cast<float>(seam)) right = std::max(right, top);
            }
            EXPECT_GE(left, 0) << "seam " << seam;
            EXPECT_EQ(left, right) << "seam " << seam << ", tolerance " << tolerance;
        }
    }
}

TEST(IncrementalTracing, ACutRingFreesAnIslandTogetherWithItsHoles) {
    // A disc with a hole in the middle of a square; cutting the annulus
    // around the disc leaves the square's outline untouched, yet the hole
    // now belongs to the freed disc.
    AlphaBitmap b(100, 100, 255);
    for (int y = 45; y < 55; ++y)
        for (int x = 45; x < 55; ++x) b.Set(x, y, 0);
    SpriteShape shape(b, {});
    shape.Update();
    ASSERT_EQ(shape.Parts().size(), 1u);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const float d = std::hypot(x + 0.5f - 50, y + 0.5f - 50);
            if (d >= 20 && d <= 25) shape.EditBitmap().Set(x, y, 0);
        }
    shape.MarkChanged({24, 24, 76, 76});
    ASSERT_FALSE(shape.Update().full);
    ASSERT_EQ(shape.Parts().size(), 2u);
    const ShapePart& disc =
        shape.Parts()[0].area < shape.Parts()[1].area ? shape.Parts()[0] : shape.Parts()[1];
    const ShapePart& square = &disc == &shape.Parts()[0] ? shape.Parts()[1] : shape.Parts()[0];
    EXPECT_EQ(disc.holes.size(), 1u) << "the small hole moved to the disc";
    EXPECT_EQ(square.holes.size(), 1u) << "the square keeps only the cut ring";
    EXPECT_EQ(shape.PartAt(50, 35), shape.PartAt(35, 50));
    EXPECT_NE(shape.PartAt(50, 35), shape.PartAt(5, 5));
    EXPECT_EQ(shape.PartAt(50, 50), -1);
}

TEST(Extraction, APartLeavesWithItsPixelsRimAndOutlines) {
    AlphaBitmap b = Draw({"##....##", "##....##", "........"});
    b.Set(5, 2, 60);  // a faint pixel next to the right part's corner
    SpriteShape shape(b, {});
    shape.Update();
    ASSERT_EQ(shape.Parts().size(), 2u);
    // The left part starts at column 0 and the right one at column 6, so a first column above 2
    // tells them apart in either order.
    const size_t right = shape.Parts()[0].bounds.x0 > 2 ? 0 : 1;
    PixelBox crop;
    SpriteShape piece = shape.ExtractPart(right, crop);
    // The part fills columns 6 to 7 and rows 1 to 2. One pixel more on each side, kept within the
    // 8 x 3 bitmap, gives {5, 0, 8, 3}, with the upper ends exclusive.
    EXPECT_EQ(crop, (PixelBox{5, 0, 8, 3}));
    ASSERT_EQ(piece.Parts().size(), 1u);
    EXPECT_EQ(piece.Bitmap().CountAtLeast(128), 4u);
    // Pixel (0, 2) of the piece is (5, 2) of the source, shifted by the crop's corner.
    EXPECT_EQ(piece.Bitmap().At(0, 2), 60) << "the faint rim went along";
    // The rim is moved and not copied: were it left behind, a faint trace would stay where the
    // part had been.
    EXPECT_EQ(shape.Bitmap().At(5, 2), 0);
    ASSERT_EQ(shape.Parts().size(), 1u);
    EXPECT_EQ(shape.Bitmap().CountAtLeast(128), 4u);
    EXPECT_FALSE(piece.HasChanges()) << "its outlines came along; nothing to trace";
}

// A ring around an island, with a faint pixel between the two: the ring
// leaves with its pixels and that rim pixel; the island in its hole stays.
TEST(Extraction, ARingLeavesTheIslandInItsHoleBehind) {
    AlphaBitmap b = Draw({"#######", "#.....#", "#.###.#", "#.###.#", "#.....#", "#######"});
    b.Set(1, 4, 60);  // beside the ring, at a corner of the island
    SpriteShape shape(b, {});
    shape.Update();
    ASSERT_EQ(shape.Parts().size(), 2u);
    const size_t ring = shape.Parts()[0].holes.empty() ? 1 : 0;
    PixelBox crop;
    SpriteShape piece = shape.ExtractPart(ring, crop);
    EXPECT_EQ(crop, (PixelBox{0, 0, 7, 6}));
    EXPECT_EQ(piece.Bitmap().CountAtLeast(128), 22u);
    EXPECT_EQ(piece.Bitmap().At(1, 4), 60) << "the faint pixel went with the first part to leave";
    EXPECT_EQ(piece.Bitmap().At(3, 3), 0) << "the island is no part of the ring";
    ASSERT_EQ(shape.Parts().size(), 1u);
    EXPECT_EQ(shape.Bitmap().CountAtLeast(128), 6u);
    EXPECT_EQ(shape.Bitmap().At(0, 0), 0);
    EXPECT_EQ(shape.Bitmap().At(3, 2), 255);
}

}  // namespace
}  // namespace engine::test
