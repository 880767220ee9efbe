// Hinges, welds and target pulls, and how joints follow their bodies as
// they come and go.
#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/target_joint_2d.h"
#include "physics_test_world.h"

namespace engine::testing {
namespace {

using Joints = PhysicsTest;

// Measures in the plane from the object's position; z is dropped. The second overload passes the
// other object's position to this one.
float Distance(const GameObject& a, Vec2 b) { return Vec2::Distance(a.transform().Position().xy(), b); }
float Distance(const GameObject& a, const GameObject& b) {
    return Distance(a, b.transform().Position().xy());
}

TEST_F(Joints, AHingeToTheWorldSwingsAtAConstantDistance) {
    Rigidbody2D* bob = Ball("Bob", {2, 0}, 0.2f);
    auto* hinge = bob->gameObject().AddComponent<HingeJoint2D>();
    hinge->SetAnchor({-2, 0});  // world (0, 0)
    ASSERT_TRUE(hinge->IsLinked());
    // No body was connected, so the hinge holds on to the world and works out the connected point
    // in world space: the bob's (2, 0) plus the anchor (-2, 0).
    EXPECT_EQ(hinge->connectedAnchor, (Vec2{0, 0}));

    float lowest = 0, maxStretch = 0;
    for (int i = 0; i < 150; ++i) {
        // Checking after each step catches a stretch that lasts a moment and would be gone by the
        // end of the 3 s.
        Steps(1);
        lowest = std::min(lowest, bob->transform().Position().y);
        maxStretch = std::max(maxStretch, std::fabs(Distance(bob->gameObject(), {0, 0}) - 2));
    }
    // The arm is 2 long, so the lowest point of the swing is y = -2.
    EXPECT_LT(lowest, -1.9f) << "it swung down through the bottom";
    EXPECT_LT(maxStretch, 0.01f);
}

TEST_F(Joints, HingeLimitsBoundTheSwing) {
    Rigidbody2D* door = Crate("Door", {1, 0}, {2, 0.2f});
    auto* hinge = door->gameObject().AddComponent<HingeJoint2D>();
    // The door is 2 wide and centred on x = 1, so this puts the hinge on its left edge at the
    // world's origin. Its weight then turns it clockwise, towards the negative limit.
    hinge->SetAnchor({-1, 0});
    hinge->SetLimits(-30, 30);
    hinge->SetUseLimits(true);
    float lowestAngle = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        lowestAngle = std::min(lowestAngle, hinge->JointAngle());
    }
    EXPECT_NEAR(lowestAngle, -30.0f, 1.0f);
    // The other side of the hinge is the world, which does not turn, so the door's own rotation
    // must match the joint angle.
    EXPECT_NEAR(door->transform().Rotation(), -30.0f, 1.0f) << "it hangs at the limit";
}

TEST_F(Joints, AHingeBetweenTwoBodiesKeepsThemTogether) {
    // A weightless heavy block with a small one hanging off its right edge.
    Rigidbody2D* block = Crate("Block", {0, 5}, {2, 2});
    block->SetGravityScale(0);
    Rigidbody2D* flap = Crate("Flap", {1.75f, 5});
    auto* hinge = flap->gameObject().AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(block);
    hinge->SetAnchor({-0.75f, 0});
    // The flap's centre at 1.75 minus 0.75 gives world x = 1, which is 1 to the right of the
    // block's centre, so on its right edge. The flap's own edge starts at 1.25, which leaves it
    // room to turn.
    EXPECT_NEAR(hinge->connectedAnchor.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hinge->connectedAnchor.y, 0.0f, 1e-5f);
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        Vec2 onBlock = block->transform().TransformPoint({1, 0});
        Vec2 onFlap = flap->transform().TransformPoint({-0.75f, 0});
        // The same hinge point is computed through each body's transform. If the joint holds, the
        // two results stay together however the bodies move.
        ASSERT_LT(Vec2::Distance(onBlock, onFlap), 0.02f) << "step " << i;
    }
    // The block turns as well, so the swing is measured relative to it.
    EXPECT_LT(flap->transform().Rotation() - block->transform().Rotation(), -20.0f) << "the flap swung down";
    // The block has no gravity of its own, so it can only sink because the flap pulls on it.
    EXPECT_LT(block->transform().Position().y, 5.0f) << "and pulled the block along";
}

TEST_F(Joints, AFixedJointHoldsTwoBodiesAsTheyWere) {
    Rigidbody2D* a = Crate("A", {0, 5});
    Rigidbody2D* b = Crate("B", {1, 6});
    auto* weld = b->gameObject().AddComponent<FixedJoint2D>();
    weld->SetConnectedBody(a);
    // Only A is pushed and turned. B can keep its distance and angle only through the weld.
    a->AddForce({5, 0}, ForceMode2D::Impulse);
    a->AddTorque(2, ForceMode2D::Impulse);
    // B starts one unit right of A and one above it, so their centres are the square root of 2
    // apart.
    const float apart = std::sqrt(2.0f);
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        ASSERT_NEAR(Distance(a->gameObject(), b->gameObject()), apart, 0.02f) << "step " << i;
        ASSERT_NEAR(a->transform().Rotation(), b->transform().Rotation(), 1.0f) << "step " << i;
    }
    // Two bodies that never turned would also have equal rotations, so this makes sure that the
    // checks above had something to hold.
    EXPECT_GT(std::fabs(a->transform().Rotation()), 10.0f) << "the pair turned as one";
}

TEST_F(Joints, ATargetJointPullsTheBodyToTheTarget) {
    Rigidbody2D* piece = Crate("Piece", {0, 0});
    piece->SetGravityScale(0);
    auto* pull = piece->gameObject().AddComponent<TargetJoint2D>();
    pull->SetTarget({3, 1});
    Seconds(2);
    EXPECT_LT(Distance(piece->gameObject(), {3, 1}), 0.05f);

    // The anchor is in the body's own space, so the corner is found through TransformPoint, which
    // also takes in any turn of the crate.
    pull->SetAnchor({0.5f, 0.5f});  // now its corner is pulled there
    Seconds(2);
    Vec2 corner = piece->transform().TransformPoint({0.5f, 0.5f});
    EXPECT_LT(Vec2::Distance(corner, {3, 1}), 0.05f);

    // The target moves left by 0.04 per frame. The last value of i is 99, so it ends at 3 - 3.96 =
    // -0.96, the x expected below.
    for (int i = 0; i < 100; ++i) {  // a finger dragging it
        pull->SetTarget({3 - 0.04f * i, 1});
        world.Frame();
    }
    Seconds(2);
    corner = piece->transform().TransformPoint({0.5f, 0.5f});
    EXPECT_LT(Vec2::Distance(corner, {-0.96f, 1}), 0.05f);
}

TEST_F(Joints, AWeakTargetJointCannotLiftAHeavyBody) {
    Rigidbody2D* rock = Crate("Rock", {0, 0}, {2, 2});  // 4 kg, 39 N of weight
    auto* pull = rock->gameObject().AddComponent<TargetJoint2D>();
    // 20 N against 39 N of weight leaves about 19 N pulling down, so the rock sinks although its
    // target is above it.
    pull->SetMaxForce(20);
    pull->SetTarget({0, 5});
    Seconds(1);
    EXPECT_LT(rock->transform().Position().y, -1.0f);
}

TEST_F(Joints, JointsFollowTheirBodies) {
    Rigidbody2D* anchor = Crate("Anchor", {0, 0});
    anchor->SetBodyType(BodyType::Static);
    Rigidbody2D* bob = Ball("Bob", {0, -2});
    auto* hinge = bob->gameObject().AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(anchor);
    hinge->SetAnchor({0, 2});  // the anchor's centre
    ASSERT_TRUE(hinge->IsLinked());

    // The hinge sits on the bob, but losing the body at either end must unlink it. The anchor's
    // end is tried here, the bob's end below.
    anchor->SetEnabled(false);
    EXPECT_FALSE(hinge->IsLinked()) << "no body, no joint";
    anchor->SetEnabled(true);
    EXPECT_TRUE(hinge->IsLinked()) << "made again with the body";
    bob->gameObject().SetActive(false);
    EXPECT_FALSE(hinge->IsLinked());
    bob->gameObject().SetActive(true);
    EXPECT_TRUE(hinge->IsLinked());

    // Unlike disabling, changing the body's type must not cost the joint.
    anchor->SetBodyType(BodyType::Dynamic);  // the joint stays
    anchor->SetBodyType(BodyType::Static);
    EXPECT_TRUE(hinge->IsLinked());
    Seconds(1);
    // The bob hangs 2 below the anchor, as it was built, so the hinge that was made again still
    // uses the same points.
    EXPECT_NEAR(Distance(bob->gameObject(), {0, 0}), 2.0f, 0.01f);

    world.Destroy(&anchor->gameObject());
    world.Frame();
    EXPECT_FALSE(hinge->IsLinked());
    // A null connected body also describes a hinge to the world, as in the first test. Here the
    // hinge must stay unlinked instead, or the bob would hang from a point in empty space.
    EXPECT_EQ(hinge->ConnectedBody(), nullptr);
    Seconds(1);
    // A free fall of 1 s covers about 4.9 units, so from y = -2 the bob ends up well below -4.
    EXPECT_LT(bob->transform().Position().y, -4.0f) << "with its anchor gone it falls, not held by the world";

    Rigidbody2D* hook = Crate("Hook", {0, -5});
    hook->SetBodyType(BodyType::Static);
    hinge->SetConnectedBody(hook);  // the level re-links it
    EXPECT_TRUE(hinge->IsLinked());
    EXPECT_EQ(hinge->ConnectedBody(), hook);
}

TEST_F(Joints, AJointWaitsForABodyMadeLater) {
    GameObject* door = Object("Door", {0, 0});
    log::Capture capture;
    // The error is expected, so it is kept off the console for this one call. The capture still
    // receives it, as the check below shows.
    log::SetStderrEnabled(false);
    auto* hinge = door->AddComponent<HingeJoint2D>();
    log::SetStderrEnabled(true);
    EXPECT_FALSE(hinge->IsLinked());
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "HingeJoint2D on 'Door' needs a Rigidbody2D"));
    // Nothing is called on the hinge itself: it has to notice the new body on its object and link
    // up.
    door->AddComponent<Rigidbody2D>();
    door->AddComponent<BoxCollider2D>();
    EXPECT_TRUE(hinge->IsLinked());

    GameObject* lid = Object("Lid", {0, 2});
    // The lid is switched off before it gets its body, so the weld is given a connected body that
    // is not yet in the simulation.
    lid->SetActive(false);
    auto* lidBody = lid->AddComponent<Rigidbody2D>();
    lid->AddComponent<BoxCollider2D>();
    auto* weld = door->AddComponent<FixedJoint2D>();
    weld->SetConnectedBody(lidBody);
    EXPECT_FALSE(weld->IsLinked()) << "the lid is inactive";
    // Activating the other end must complete the joint, just as adding the missing body did for
    // the hinge.
    lid->SetActive(true);
    EXPECT_TRUE(weld->IsLinked());
}

}  // namespace
}  // namespace engine::testing
