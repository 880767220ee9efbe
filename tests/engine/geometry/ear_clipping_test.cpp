// The one ear clipper every layer uses, under the tolerances each gives it.
#include "engine/geometry/ear_clipping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine::geometry {
namespace {

double TriangleArea(const Ring& ring, const std::vector<Piece>& triangles) {
    double sum = 0;
    for (const Piece& t : triangles) {
        EXPECT_EQ(t.size(), 3u);
        const double twice = Cross(ring[static_cast<size_t>(t[0])], ring[static_cast<size_t>(t[1])],
                                   ring[static_cast<size_t>(t[2])]);
        EXPECT_GT(twice, 0) << "counter-clockwise, with area";
        sum += twice / 2;
    }
    return sum;
}

Ring Scaled(Ring r, double s) {
    for (Point& p : r) p = {p.x * s, p.y * s};
    return r;
}

struct ClipCase {
    const char* name;
    Ring ring;  // counter-clockwise
};

class EarClipping : public ::testing::TestWithParam<ClipCase> {};

// Simple rings are covered exactly, at the scale of pixels and of metres alike.
TEST_P(EarClipping, CoversASimpleRingExactlyAtAnyScale) {
    for (double scale : {1e-3, 1.0, 1e4}) {
        SCOPED_TRACE(scale);
        const Ring ring = Scaled(GetParam().ring, scale);
        for (WhenStuck stuck : {WhenStuck::Fail, WhenStuck::CutMostConvex}) {
            std::vector<Piece> triangles;
            ASSERT_TRUE(EarClip(ring, Tolerance{}, stuck, triangles));
            EXPECT_NEAR(TriangleArea(ring, triangles), SignedArea(ring), 1e-9 * SignedArea(ring));
            EXPECT_LE(triangles.size(), ring.size() - 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rings, EarClipping,
    ::testing::Values(
        ClipCase{"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        ClipCase{"l_shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
        ClipCase{
            "comb",
            {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        ClipCase{"straight_corners", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}}},
        // A hole bridged in: the bridge's two edges run on top of each other.
        ClipCase{"bridged_hole",
                 {{0, 0}, {4, 0}, {4, 4}, {3, 2}, {2, 1}, {1, 2}, {2, 3}, {3, 2}, {4, 4}, {0, 4}}}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(EarClippingStuck, ARingWithNoEarFailsCleanlyOrCutsWhatIsConvex) {
    // Wound the wrong way, every corner is reflex: no ear from the start.
    const Ring clockwise{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, -1}};
    std::vector<Piece> triangles{{7, 7, 7}};
    EXPECT_FALSE(EarClip(clockwise, Tolerance{}, WhenStuck::Fail, triangles));
    EXPECT_EQ(triangles, (std::vector<Piece>{{7, 7, 7}})) << "nothing is added";
    triangles.clear();
    EXPECT_TRUE(EarClip(clockwise, Tolerance{}, WhenStuck::CutMostConvex, triangles));
    EXPECT_TRUE(triangles.empty()) << "nothing convex to cut";

    // A knot crosses itself, yet cutting goes on and every triangle it makes
    // turns the right way.
    const Ring knot{{0, 0}, {4, 0}, {4, 4}, {1, 4}, {1, -1}, {3, -1}, {3, 2}, {0, 2}};
    EXPECT_TRUE(EarClip(knot, Tolerance{}, WhenStuck::CutMostConvex, triangles));
    EXPECT_FALSE(triangles.empty());
    for (const Piece& t : triangles)
        EXPECT_GT(Cross(knot[static_cast<size_t>(t[0])], knot[static_cast<size_t>(t[1])],
                        knot[static_cast<size_t>(t[2])]),
                  0);
}

TEST(Tolerances, EachLayerWeldsAndStraightensAtItsOwnScale) {
    const Tolerance pixels{};  // relative
    const Tolerance bodies{.straightSine = 1e-4, .weldAbsolute = 0.005, .weldRelative = 0};
    EXPECT_TRUE(pixels.Same({1000, 1000}, {1000.0005, 1000}));
    EXPECT_FALSE(pixels.Same({0, 0}, {0.004, 0}));
    EXPECT_TRUE(bodies.Same({0, 0}, {0.004, 0}));
    EXPECT_FALSE(bodies.Same({1000, 1000}, {1000.01, 1000}));
    // A bend of a twentieth of a milliradian: straight for bodies, a corner for pixels.
    const Point a{0, 0}, b{1, 0}, c{2, 5e-5};
    EXPECT_EQ(bodies.Turn(a, b, c), 0);
    EXPECT_GT(pixels.Turn(a, b, c), 0);
    EXPECT_EQ(pixels.Turn(a, b, b), 0) << "an edge without length";

    Ring spiky{{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}};
    CleanRing(spiky, bodies);
    EXPECT_EQ(spiky.size(), 4u) << "the spike back, the straight point and the repeat go";
    Ring flat{{0, 0}, {1, 0}, {2, 0}};
    CleanRing(flat, pixels);
    EXPECT_TRUE(flat.empty());
}

}  // namespace
}  // namespace engine::geometry
