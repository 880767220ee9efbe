// Outlines of cut pieces become convex pieces Box2D accepts, covering the
// same area.
#include "engine/physics/polygon_decomposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/polygon_collider_2d.h"
#include "physics_test_world.h"

namespace engine {
namespace {

using Outline = std::vector<Vec2>;

// Walks counter-clockwise from the positive x axis in steps of pi / points, taking the outer
// radius at even steps and the inner one at odd steps. Star(5, 2, 0.8f) gives ten corners 36
// degrees apart, the first at (2, 0).
Outline Star(int points, float outer, float inner) {
    Outline out;
    for (int i = 0; i < 2 * points; ++i) {
        float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
        float r = i % 2 ? inner : outer;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

// Equal radii turn the star into a regular polygon. The halving is integer division, so an odd
// count loses a corner: 21 would give 20.
Outline Circle(int points, float r) { return Star(points / 2, r, r); }

// A ragged outline like the edge of a rubbed-out sprite.
Outline Ragged(int points) {
    Outline out;
    for (int i = 0; i < points; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        // The radius stays between 2 - 0.9 = 1.1 and 2 + 0.9 = 2.9 while the angle only grows, so
        // the outline has many notches but cannot cross itself.
        float r = 2.0f + 0.6f * std::sin(7.0f * a) + 0.3f * std::cos(19.0f * a);
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

Outline Reversed(Outline o) {
    std::reverse(o.begin(), o.end());
    return o;
}

// Wants a left turn at each corner, wrapping past the end with the modulo. A straight corner or a
// repeated point gives a cross product of 0 and fails; an empty outline has no corners to check
// and passes, so the size needs a check of its own.
bool StrictlyConvexCcw(const Outline& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if (Vec2::Cross(b - a, c - b) <= 0) return false;
    }
    return true;
}

TEST(PolygonDecomposition, PiecesAreConvexSmallAndCoverTheOutline) {
    struct Case {
        std::string name;
        Outline outline;
        // A range, since one outline can be cut in several good ways. k pieces made by cutting
        // between corners share n + 2(k - 1) corners, at most 8 each: the 20-gon needs 18 <= 6k,
        // so 3, and the 300 ragged points need 298 <= 6k, so 50. The 298 on top is the same
        // outline cut wholly into triangles, n - 2.
        size_t minPieces, maxPieces;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1},
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, 3},
        {"U", {{-3, -1}, {3, -1}, {3, 2}, {2, 2}, {2, 0}, {-2, 0}, {-2, 2}, {-3, 2}}, 3, 5},
        {"star", Star(5, 2, 0.8f), 4, 10},
        {"clockwise star", Reversed(Star(5, 2, 0.8f)), 4, 10},
        {"20-gon", Circle(20, 1), 3, 4},
        {"ragged 300", Ragged(300), 50, 298},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = DecomposePolygon(c.outline);
        EXPECT_GE(pieces.size(), c.minPieces);
        EXPECT_LE(pieces.size(), c.maxPieces);
        double area = 0;
        for (const auto& piece : pieces) {
            EXPECT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(StrictlyConvexCcw(piece));
            // Compares the points in order, so cleaning a piece must not drop, move or even rotate
            // its corners.
            EXPECT_EQ(CleanConvexPolygon(piece), piece) << "already what Box2D needs";
            area += PolygonArea(piece);
            // Exact float comparison is meant here: each corner must be one of the input points,
            // not a computed one that lies close by.
            for (Vec2 p : piece)
                EXPECT_NE(std::find(c.outline.begin(), c.outline.end(), p), c.outline.end())
                    << "no new points";
        }
        // The pieces are counter-clockwise whichever way the outline runs, so the expected area
        // must not depend on the outline's winding.
        float expected = std::fabs(PolygonArea(c.outline));
        EXPECT_NEAR(area, expected, expected * 1e-4) << "covers it once, without gaps or overlaps";
    }
}

TEST(PolygonDecomposition, DegenerateOutlinesGiveNothingOrTheirCleanShape) {
    struct Case {
        std::string name;
        Outline outline;
        // The size is read only when a piece is expected; the 0 in the other rows is a filler.
        size_t pieces, firstPieceSize;
    };
    // The square with repeats goes from seven points to four: the second (0, 0), the midpoint
    // (0.5, 0) on a straight side, and one of (1, 1) and (1, 1.0001), which lie 0.0001 apart, have
    // to go.
    const Case cases[] = {
        {"empty", {}, 0, 0},
        {"two points", {{0, 0}, {1, 0}}, 0, 0},
        {"a line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0, 0},
        {"one point many times", {{1, 1}, {1, 1}, {1, 1}}, 0, 0},
        {"sliver", {{0, 0}, {1, 0}, {0.5f, 0.00001f}}, 0, 0},
        {"tiny", {{0, 0}, {0.002f, 0}, {0.002f, 0.002f}, {0, 0.002f}}, 0, 0},
        {"square with repeats and a midpoint",
         {{0, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {1, 1.0001f}, {0, 1}},
         1,
         4},
        {"square with a spike back on itself", {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 4},
        {"not a number", {{0, 0}, {1, 0}, {NAN, 1}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = DecomposePolygon(c.outline);
        // Must be an ASSERT: pieces[0] below would read past the end if no piece came back.
        ASSERT_EQ(pieces.size(), c.pieces);
        if (c.pieces) {
            EXPECT_EQ(pieces[0].size(), c.firstPieceSize);
        }
    }
}

// Checks just what each returned piece must satisfy. The bow tie's diagonals cross at (1, 1), so
// there is no plain inside to compare areas with, and returning no pieces passes too. A hang shows
// as a test that does not end.
TEST(PolygonDecomposition, SelfCrossingOutlinesDoNotHang) {
    // A bow tie and a knot: not simple, but a drawn cut can make them.
    const Outline bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    const Outline knot{{0, 0}, {4, 0}, {4, 4}, {1, 4}, {1, -1}, {3, -1}, {3, 2}, {0, 2}};
    for (const Outline& o : {bowTie, knot}) {
        for (const auto& piece : DecomposePolygon(o)) {
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(StrictlyConvexCcw(piece));
        }
    }
}

TEST(PolygonDecomposition, TheVertexBudgetIsHonoured) {
    // Three is the smallest budget that can hold a polygon and forces triangles, 24 - 2 = 22 of
    // them for this outline.
    for (int budget : {3, 4, 6, 8}) {
        SCOPED_TRACE(budget);
        auto pieces = DecomposePolygon(Circle(24, 1), budget);
        for (const auto& piece : pieces) EXPECT_LE(piece.size(), static_cast<size_t>(budget));
        double area = 0;
        for (const auto& piece : pieces) area += PolygonArea(piece);
        // Small pieces alone prove little, as dropping some would also keep to the budget; the
        // area shows that the whole outline is still covered.
        EXPECT_NEAR(area, PolygonArea(Circle(24, 1)), 1e-3);
    }
}

using PolygonColliders = testing::PhysicsTest;

TEST_F(PolygonColliders, AConcaveCupHoldsABall) {
    // Its convex hull would leave the ball resting on top of the rim.
    auto* cup = Object("Cup", {0, 0})->AddComponent<PolygonCollider2D>();
    cup->SetPath(0, {{-2, 0}, {2, 0}, {2, 3}, {1.5f, 3}, {1.5f, 0.5f}, {-1.5f, 0.5f}, {-1.5f, 3}, {-2, 3}});
    Rigidbody2D* ball = Ball("Ball", {0, 5}, 0.4f);
    Seconds(3);
    // The inside floor is at y = 0.5, so a ball of radius 0.4 rests with its centre at 0.9. On a
    // hull closed across the rim at y = 3 it would stop at 3.4.
    EXPECT_NEAR(ball->transform().Position().y, 0.9f, 0.03f);
}

TEST_F(PolygonColliders, EveryPathAddsItsPiecesAndScaleApplies) {
    GameObject* o = Object("Shards", {0, 0});
    o->transform().SetLocalScale({2, 2, 1});
    auto* shards = o->AddComponent<PolygonCollider2D>();
    shards->SetPaths({{{0, 0}, {1, 0}, {0, 1}}, {{3, 0}, {4, 0}, {4, 1}, {3, 1}}});
    EXPECT_EQ(shards->ShapeCount(), 2u);
    // World (0.9, 0.9) is (0.45, 0.45) before scaling, where x + y = 0.9 is inside the triangle's
    // limit of 1. Without the scale the sum would be 1.8, outside.
    EXPECT_EQ(physics.OverlapPoint({0.9f, 0.9f}), shards) << "the triangle, twice as big";
    EXPECT_EQ(physics.OverlapPoint({7.5f, 1.5f}), shards);
    // Before scaling this is (2.5, 0.5), in the gap between the two paths.
    EXPECT_EQ(physics.OverlapPoint({5, 1}), nullptr);

    // The capture has to exist before the call that warns. Stderr is silenced just around that
    // call, so the expected warning does not clutter the test output.
    log::Capture capture;
    log::SetStderrEnabled(false);
    shards->SetPath(1, {{0, 0}, {1, 0}, {2, 0}});
    log::SetStderrEnabled(true);
    EXPECT_EQ(shards->ShapeCount(), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning,
                                    "path 1 of PolygonCollider2D on 'Shards' encloses no usable area"));
    // A path that yields no shape still keeps its points, and asking for an index that was not set
    // gives an empty path.
    EXPECT_EQ(shards->Path(1).size(), 3u);
    EXPECT_TRUE(shards->Path(7).empty());
}

}  // namespace
}  // namespace engine
