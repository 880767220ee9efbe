// "Is there a collider of these layers within r of p": what the erase tool
// asks before it cuts.
#include "physics_test_world.h"

namespace engine::testing {
namespace {

using Queries = PhysicsTest;

TEST_F(Queries, OverlapCircleMeasuresToTheShape) {
    auto* box = Wall("Box", {0, 0}, {1, 1});                                    // right edge at x = 0.5
    auto* circle = Object("Circle", {5, 0})->AddComponent<CircleCollider2D>();  // rim at x = 5.5
    auto* poly = Object("Poly", {10, 0})->AddComponent<PolygonCollider2D>();
    poly->SetPath(0, {{0, 0}, {2, 0}, {0, 2}});  // hypotenuse x + y = 2
    struct Case {
        const char* what;
        Vec2 point;
        float radius;
        Collider2D* expected;
    };
    // Most shapes are probed with a radius just under and just over the true distance: from (1, 0)
    // to the side at x = 0.5 is 0.5, so 0.49 misses and 0.51 hits. The point (11.5, 1.5) lies
    // inside the polygon's bounding box but (3 - 2) / sqrt(2) = 0.707 from its hypotenuse, so
    // measuring to the box instead of the shape would fail at 0.70.
    const Case cases[] = {
        {"short of the box's side", {1.0f, 0}, 0.49f, nullptr},
        {"reaching the box's side", {1.0f, 0}, 0.51f, box},
        {"short of its corner, sqrt(0.5) away", {1.0f, 1.0f}, 0.70f, nullptr},
        {"reaching its corner", {1.0f, 1.0f}, 0.71f, box},
        {"inside the box", {0.2f, 0.1f}, 0, box},
        {"short of the circle's rim", {6.0f, 0}, 0.49f, nullptr},
        {"reaching the rim", {6.0f, 0}, 0.51f, circle},
        {"inside the circle", {5.1f, 0}, 0, circle},
        {"short of the hypotenuse, sqrt(0.5) away", {11.5f, 1.5f}, 0.70f, nullptr},
        {"reaching the hypotenuse", {11.5f, 1.5f}, 0.72f, poly},
        {"between them all", {8.0f, 0}, 1.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(physics.OverlapCircle(c.point, c.radius), c.expected);
    }
    // The point is inside the box, where radius 0 would hit, so the nullptr comes from the
    // negative radius alone.
    EXPECT_EQ(physics.OverlapCircle({0, 0}, -1), nullptr);
}

// A point inside a collider is at distance 0 from it, so overlapping colliders tie. First spans x
// from -0.5 to 0.5, Second from -0.3 to 0.7 and Far from 2.5 to 3.5; x = 0.3 is in the first two,
// x = 0.65 in Second alone.
TEST_F(Queries, TheNearestWinsAndTiesGoToTheFirstMade) {
    auto* first = Wall("First", {0, 0}, {1, 1});
    auto* second = Wall("Second", {0.2f, 0}, {1, 1});
    auto* far = Wall("Far", {3, 0}, {1, 1});
    EXPECT_EQ(physics.OverlapCircle({0.3f, 0}, 5), first) << "inside both: the first made";
    EXPECT_EQ(physics.OverlapCircle({1.0f, 0}, 5), second) << "0.3 from Second, 0.5 from First";
    // Far's left side is 0.1 away and Second's right side 1.7, so the collider made last wins by
    // distance.
    EXPECT_EQ(physics.OverlapCircle({2.4f, 0}, 5), far);
    EXPECT_EQ(physics.OverlapPoint({0.3f, 0}), first);
    EXPECT_EQ(physics.OverlapPoint({0.65f, 0}), second);
    EXPECT_EQ(physics.OverlapPoint({1.5f, 0}), nullptr);
}

// Both walls cover the same square, so the mask alone decides. Bit n of the mask stands for layer
// n.
TEST_F(Queries, OnlyTheLayersAskedFor) {
    auto* piece = Wall("Piece", {0, 0}, {1, 1});
    piece->gameObject().SetLayer(13);
    auto* ui = Wall("Button", {0, 0}, {1, 1});
    ui->gameObject().SetLayer(5);
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f, 1u << 13), piece);
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f, 1u << 5), ui);
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f, (1u << 0) | (1u << 7)), nullptr);
    EXPECT_EQ(physics.OverlapPoint({0, 0}, 1u << 5), ui);
    // With no mask given both walls match at distance 0, and the tie goes to the piece, which was
    // made first.
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 0.1f), piece);
}

// The collider's own switch and its object's are tried one at a time, each turned back on before
// the next check, so a failure points at one of them.
TEST_F(Queries, TriggersCountAndSwitchedOffCollidersDoNot) {
    auto* zone = Wall("Zone", {0, 0}, {1, 1});
    zone->SetIsTrigger(true);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), zone);
    zone->SetEnabled(false);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    zone->SetEnabled(true);
    zone->gameObject().SetActive(false);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    zone->gameObject().SetActive(true);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), zone);
}

// No time is stepped between the moves and the queries, so the queries themselves must take in the
// changed transforms. The empty origin shows that the wall's old place is given up as well.
TEST_F(Queries, QueriesSeeWhereGameCodeJustMovedThings) {
    auto* wall = Wall("Wall", {0, 0}, {1, 1});
    Rigidbody2D* crate = Crate("Crate", {5, 0});
    wall->transform().SetPosition({20, 0, 0});
    crate->transform().SetPosition({-20, 0, 0});
    crate->transform().SetRotation(45);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(physics.OverlapPoint({20, 0}), wall);
    // A unit square reaches 0.5 upwards when upright and sqrt(0.5) = 0.707 when turned by 45
    // degrees, so y = 0.65 tells the two apart.
    EXPECT_EQ(physics.OverlapPoint({-20, 0.65f}), crate->GetComponent<BoxCollider2D>())
        << "turned 45 degrees";
    EXPECT_EQ(crate->Position(), (Vec2{-20, 0}));
}

// The box is centred on (1, 1) and two units wide, so it spans 0 to 2 on both axes and (5, 1) lies
// 3 from its right side.
TEST_F(Queries, PointsAndDistancesOfOneCollider) {
    auto* box = Wall("Box", {1, 1}, {2, 2});
    EXPECT_TRUE(box->OverlapPoint({1.9f, 1.9f}));
    EXPECT_FALSE(box->OverlapPoint({2.1f, 1}));
    EXPECT_FLOAT_EQ(box->Distance({1, 1}), 0);
    EXPECT_NEAR(box->Distance({5, 1}), 3.0f, 1e-5f);
    box->SetEnabled(false);
    EXPECT_EQ(box->ShapeCount(), 0u);
    // A collider without shapes is infinitely far away, so no finite radius reaches it.
    EXPECT_EQ(box->Distance({5, 1}), std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace engine::testing
