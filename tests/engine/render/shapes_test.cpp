// Authored filled shapes: triangulation and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/geometry/triangulate.h"
#include "engine/log/log.h"
#include "engine/render/shape_renderer.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// Shoelace formula: the cross products of neighbouring points sum to twice the signed area, and
// fabs drops the sign, so winding does not matter. The unit square gives 0 + 1 + 1 + 0 = 2, hence
// 1. A repeated point adds zero, so the cases below can keep their repeats.
double Area(const std::vector<Vec2>& pts) {
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(a) / 2;
}

// With no negative triangle to cancel another, an overlap alone would push the sum above Area and
// a gap alone would leave it below.
TEST(TriangulateTest, TrianglesCoverThePolygonExactly) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        // Points left once repeats are dropped. A simple polygon of n points splits into n - 2
        // triangles, which sets the upper limit. The collinear case may use fewer: 5 points allow
        // 3, but 2 cover the square.
        size_t distinctPoints;
    };
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 3},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 4},
        {"closing point repeated", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 4},
        {"repeated point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 4},
        {"collinear points on an edge", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, 5},
        {"L shape (concave)", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 6},
        {"star",
         {{0, 3},
          {1, 1},
          {3, 1},
          {1.5f, -0.5f},
          {2, -3},
          {0, -1.5f},
          {-2, -3},
          {-1.5f, -0.5f},
          {-3, 1},
          {-1, 1}},
         10},
        {"comb",
         {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> tris;
        std::string error;
        ASSERT_TRUE(Triangulate(c.points, tris, error)) << error;
        ASSERT_EQ(tris.size() % 3, 0u);
        EXPECT_LE(tris.size() / 3, c.distinctPoints - 2);
        double sum = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vec2 a = c.points[tris[i]], b = c.points[tris[i + 1]], d = c.points[tris[i + 2]];
            // Twice the signed area. It must be positive for the clockwise square too, so the
            // input's winding must not carry over to the triangles.
            double cross = Vec2::Cross(b - a, d - a);
            EXPECT_GT(cross, 0) << "counter-clockwise, not degenerate";
            sum += cross / 2;
        }
        EXPECT_NEAR(sum, Area(c.points), 1e-5) << "no overlap, no gap";
    }
}

TEST(TriangulateTest, RefusesWhatIsNotASimplePolygon) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"two points", {{0, 0}, {1, 1}}, "three"},
        {"one point three times", {{1, 1}, {1, 1}, {1, 1}}, "three"},
        {"a line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "no area"},
        {"a bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, ""},
        {"not a number", {{0, 0}, {1, 0}, {NAN, 1}}, "finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand because Triangulate adds to the list: a refused polygon must leave
        // earlier indices as they were.
        std::vector<uint32_t> tris{9, 9, 9};
        std::string error;
        EXPECT_FALSE(Triangulate(c.points, tris, error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(tris, (std::vector<uint32_t>{9, 9, 9})) << "nothing appended";
    }
}

using ShapeTest = RenderTest;

// The object stands at x = 1, so a probe at world (1.5, 0.5) is local (0.5, 0.5), and the small
// square covers world x from -2 to -1.
TEST_F(ShapeTest, DrawsConcavePolygonsInTheirColoursUnderTheTint) {
    GameObject* o = world.CreateObject("Shape");
    o->transform().SetLocalPosition({1, 0, 0});
    auto* shape = o->AddComponent<ShapeRenderer>();
    // An L (the notch at the top right) and a small square off to the left.
    shape->SetPolygonPoints(
        {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {{-3, 0}, {-2, 0}, {-2, 1}, {-3, 1}}});
    shape->SetPolygonColors({{1, 0, 0, 1}});
    Frame();
    EXPECT_EQ(shape->TriangleCount(), 6u);
    EXPECT_TRUE(Near(At({1.5f, 0.5f}), kRed)) << "in the L's foot";
    EXPECT_TRUE(Near(At({1.5f, 1.5f}), kRed)) << "in the L's stem";
    EXPECT_TRUE(Near(At({2.5f, 1.5f}), kBlack)) << "in the notch";
    EXPECT_TRUE(Near(At({-1.5f, 0.5f}), kWhite)) << "no colour given: white";

    // The tint multiplies each polygon's own colour, alpha included: white times this is blue at
    // half alpha, which over black gives 128.
    shape->color = {0, 0, 1, 0.5f};
    shape->SetPolygonColors({{1, 1, 1, 1}, {0, 1, 0, 1}});
    Frame();
    EXPECT_TRUE(Near(At({1.5f, 0.5f}), {0, 0, 128, 255}));
    EXPECT_TRUE(Near(At({-1.5f, 0.5f}), {0, 0, 0, 255})) << "green times blue is black";

    // A disabled shape draws nothing yet still answers Bounds: local x from -3 to 2, moved by 1.
    shape->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(At({1.5f, 0.5f}), kBlack));
    EXPECT_EQ(shape->Bounds(), (Bounds2{{-2, 0}, {3, 2}}));
}

TEST_F(ShapeTest, BadPolygonIsLoggedAndTheRestDraw) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    auto* shape = world.CreateObject("Shape")->AddComponent<ShapeRenderer>();
    // Two points make no triangle, so polygon 0 is refused, while the square after it must keep
    // its own colour.
    shape->SetPolygons(
        {{{{0, 0}, {1, 1}}, Color::White()}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 0, 1}}});
    log::SetStderrEnabled(true);
    Frame();
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "polygon 0"));
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "'Shape'"));
    EXPECT_TRUE(Near(At({0.5f, 0.5f}), kGreen));
}

}  // namespace
}  // namespace engine::test
