/*
 * Checks that a Transform converts between local and world space consistently, from a table of
 * parent placements and along a chain of two rotated, scaled objects.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace engine {
namespace {

// local is the child's position under the parent, and world is where that point must end up.
// Rotation is in degrees.
struct Case {
    const char* name;
    Vec3 parentPos;
    float parentRot;
    Vec3 parentScale;
    Vec2 local;
    Vec2 world;
};

class TransformCases : public ::testing::TestWithParam<Case> {};

TEST_P(TransformCases, LocalAndWorldConvertBothWays) {
    const Case& c = GetParam();
    World world;
    GameObject* parent = world.CreateObject("p");
    parent->transform().SetLocalPosition(c.parentPos);
    parent->transform().SetLocalRotation(c.parentRot);
    parent->transform().SetLocalScale(c.parentScale);
    GameObject* child = world.CreateObject("c", parent);
    child->transform().SetLocalPosition({c.local, 0});

    Vec3 w = child->transform().Position();
    EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.name;
    EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.name;
    Vec2 back = parent->transform().InverseTransformPoint(c.world);
    EXPECT_NEAR(back.x, c.local.x, 1e-4) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-4) << c.name;

    // Starts from the world position this time: SetPosition has to work out the local one that the
    // child was first given.
    child->transform().SetPosition({c.world, 0});
    EXPECT_NEAR(child->transform().LocalPosition().x, c.local.x, 1e-4) << c.name;
    EXPECT_NEAR(child->transform().LocalPosition().y, c.local.y, 1e-4) << c.name;
}

// Scale and rotation apply before the move. In the last case (1, 4) scales to (2, 2), turns by 180
// degrees to (-2, -2) and moves by (5, 5) to (3, 3). The lambda turns case names into test names,
// so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Placements, TransformCases,
    ::testing::Values(Case{"identity", {0, 0, 0}, 0, {1, 1, 1}, {1, 2}, {1, 2}},
                      Case{"moved", {3, -1, 0}, 0, {1, 1, 1}, {1, 2}, {4, 1}},
                      Case{"rotated", {0, 0, 0}, 90, {1, 1, 1}, {1, 0}, {0, 1}},
                      Case{"scaled", {0, 0, 0}, 0, {0.9f, 0.9f, 0.9f}, {10, -10}, {9, -9}},
                      Case{"mirrored", {0, 0, 0}, 0, {-1, 1, 1}, {2, 3}, {-2, 3}},
                      Case{"all", {5, 5, 0}, 180, {2, 0.5f, 1}, {1, 4}, {3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, RotationAndScaleCompoundUpTheChain) {
    World world;
    GameObject* a = world.CreateObject("a");
    a->transform().SetLocalRotation(30);
    a->transform().SetLocalScale({2, 3, 1});
    GameObject* b = world.CreateObject("b", a);
    b->transform().SetLocalRotation(15);
    b->transform().SetLocalScale({0.5f, 2, 1});
    EXPECT_NEAR(b->transform().Rotation(), 45, 1e-4);
    // Scales multiply axis by axis, whatever the rotation between them: 2 * 0.5 = 1 for x and 3 *
    // 2 = 6 for y.
    EXPECT_NEAR(b->transform().LossyScale().x, 1, 1e-5);
    EXPECT_NEAR(b->transform().LossyScale().y, 6, 1e-5);
    // Sets the world angle, so the local one has to cancel the parent's 30 degrees.
    b->transform().SetRotation(0);
    EXPECT_NEAR(b->transform().LocalRotation(), -30, 1e-4);
}

}  // namespace
}  // namespace engine
