/*
 * Tests how a skeleton tints and finds its parts, and how a bone follower copies the place of one
 * of them. The tests share a small rig, an arm with a hand beneath it, built without running a
 * frame so that a test can act before the skeleton starts. The first frame is when base colours
 * are captured and a tint first reaches the parts; after that a new tint is written at once.
 * Followers do their work in World::Frame, so positions are read after a frame.
 */
#include "engine/anim/skeleton.h"

#include <gtest/gtest.h>

#include "engine/anim/bone_follower.h"
#include "engine/anim/tween_runner.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "test_tintable.h"

namespace engine {
namespace {

using testing::Swatch;

// A hint's skeletal part: a rig with two coloured parts, one of them hidden.
struct Rig {
    // Members are initialised in the order they are declared, and each one below uses an earlier
    // one, so the world has to stay first and objects have to precede their components.
    World world;
    GameObject* root = world.CreateObject("Hint");
    GameObject* arm = world.CreateObject("arm", root);
    GameObject* hand = world.CreateObject("hand", arm);
    Swatch* armSkin = arm->AddComponent<Swatch>(Color(1, 0.5f, 0, 1));
    Swatch* handSkin = hand->AddComponent<Swatch>(Color(0.5f, 0.5f, 0.5f, 1));
    Skeleton* skeleton = root->AddComponent<Skeleton>();

    Rig() {
        // The hand is hidden before it becomes a bone, so every test here also covers an inactive
        // part.
        hand->SetActive(false);
        skeleton->AddBone("arm", *arm);
        skeleton->AddBone("hand", *hand);
        arm->transform().SetLocalPosition({2, 0, 0});
        arm->transform().SetLocalRotation(90);
        hand->transform().SetLocalPosition({3, 0, 0});
    }
};

TEST(Skeleton, ColourTintsEveryPartOverItsOwnColour) {
    Rig rig;
    rig.skeleton->SetColor({1, 1, 1, 0.5f});
    EXPECT_EQ(rig.armSkin->color, Color(1, 0.5f, 0, 1)) << "not before Start: the rig may still be building";
    rig.world.Frame();
    EXPECT_EQ(rig.skeleton->GetColor(), Color(1, 1, 1, 0.5f));
    // The tint is multiplied into the part's own colour channel by channel: (1, 0.5, 0, 1) times
    // (1, 1, 1, 0.5) gives alpha 0.5 and leaves the rest.
    EXPECT_EQ(rig.armSkin->color, Color(1, 0.5f, 0, 0.5f));
    EXPECT_EQ(rig.handSkin->color, Color(0.5f, 0.5f, 0.5f, 0.5f)) << "hidden parts too";

    rig.skeleton->SetColor({0.5f, 1, 1, 1});
    // Red is 1 * 0.5 and alpha is back at 1 * 1. Had the previous tint been the base, alpha would
    // have stayed at 0.5. No frame is needed this time, as the capture is done.
    EXPECT_EQ(rig.armSkin->color, Color(0.5f, 0.5f, 0, 1)) << "against the base colour, not the last tint";
}

TEST(Skeleton, AColourTweenReachesTheParts) {
    Rig rig;
    TweenRunner& tweens = rig.world.AddSubsystem<TweenRunner>();
    tweens.TweenColor(*rig.skeleton, *rig.root, {1, 1, 1, 0.25f}, 0.5f);
    // Thirty frames of 1/60 s are the tween's full 0.5 s.
    for (int i = 0; i < 30; ++i) rig.world.Frame();
    EXPECT_FLOAT_EQ(rig.skeleton->GetColor().a, 0.25f);
    EXPECT_FLOAT_EQ(rig.handSkin->color.a, 0.25f);
}

TEST(Skeleton, PartsDestroyedAfterTheCaptureAreLeftAlone) {
    Rig rig;
    // This frame makes the skeleton capture its parts, so the hand is destroyed while it is
    // already on record.
    rig.world.Frame();
    rig.world.Destroy(rig.hand);
    rig.world.Frame();
    rig.skeleton->SetColor(Color::Black());  // ASan would catch a write to the destroyed part
    // The destroyed hand must not keep the tint from the arm, which still takes black at full
    // alpha.
    EXPECT_EQ(rig.armSkin->color, Color(0, 0, 0, 1));
    EXPECT_EQ(rig.skeleton->FindBone("hand"), nullptr);
}

TEST(Skeleton, FindsBonesByName) {
    Rig rig;
    EXPECT_EQ(rig.skeleton->FindBone("hand"), rig.hand);
    EXPECT_EQ(rig.skeleton->FindBone("arm"), rig.arm);
    EXPECT_EQ(rig.skeleton->FindBone("leg"), nullptr);
    rig.skeleton->boneObjects.pop_back();  // the lists disagree: the unmatched name finds nothing
    // "hand" is still the second name, but the object list now ends after the first entry, so its
    // index has no partner.
    EXPECT_EQ(rig.skeleton->FindBone("hand"), nullptr);
}

TEST(BoneFollower, StaysOnItsBoneAsTheRigMoves) {
    Rig rig;
    GameObject* badge = rig.world.CreateObject("badge");
    badge->transform().SetLocalPosition({0, 0, -1});
    BoneFollower* follower = badge->AddComponent<BoneFollower>();
    follower->skeleton = rig.skeleton;
    follower->SetBone("hand");
    rig.world.Frame();
    Vec3 p = badge->transform().Position();
    // arm at (2, 0) turned 90 degrees: the hand's (3, 0) lies at (2, 3).
    EXPECT_NEAR(p.x, 2, 1e-4);
    EXPECT_NEAR(p.y, 3, 1e-4);
    EXPECT_NEAR(badge->transform().Rotation(), 90, 1e-4);

    rig.root->transform().SetLocalPosition({10, 0, 0});
    rig.world.Frame();
    // The arm and hand move with the root, so the hand's x goes from 2 to 2 + 10 = 12 and the
    // follower has to read it afresh.
    EXPECT_NEAR(badge->transform().Position().x, 12, 1e-4);

    // Changing the bone after the first one was found must take effect: the arm is at (12, 0), so
    // y drops from the hand's 3 to 0.
    follower->SetBone("arm");
    rig.world.Frame();
    EXPECT_NEAR(badge->transform().Position().y, 0, 1e-4);
}

TEST(BoneFollower, UsesTheSkeletonAboveWhenNoneIsSet) {
    Rig rig;
    GameObject* badge = rig.world.CreateObject("badge", rig.root);
    // The skeleton field is left unset; the badge is a child of the rig's root, where the search
    // upwards finds one.
    badge->AddComponent<BoneFollower>()->boneName = "arm";
    rig.world.Frame();
    EXPECT_NEAR(badge->transform().Position().x, 2, 1e-4);
}

TEST(BoneFollower, AMissingBoneWarnsOnceAndLeavesTheObject) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    Rig rig;
    GameObject* badge = rig.world.CreateObject("badge");
    badge->transform().SetLocalPosition({5, 5, 0});
    BoneFollower* follower = badge->AddComponent<BoneFollower>();
    follower->skeleton = rig.skeleton;
    follower->boneName = "tail";
    for (int i = 0; i < 5; ++i) rig.world.Frame();
    // With no bone to copy, the badge keeps the position it was given instead of jumping to the
    // origin.
    EXPECT_EQ(badge->transform().Position(), Vec3(5, 5, 0));
    EXPECT_EQ(capture.Count(log::Level::Warning), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "\"tail\""));

    // This follower has neither a skeleton field nor a parent to search, which is a different
    // warning. It too comes once in five frames, making two in total.
    GameObject* lone = rig.world.CreateObject("lone");
    lone->AddComponent<BoneFollower>()->boneName = "arm";
    for (int i = 0; i < 5; ++i) rig.world.Frame();
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "has no skeleton"));
    EXPECT_EQ(capture.Count(log::Level::Warning), 2u);
    // The switch is not tied to this test's objects, so it is turned back on by hand for the tests
    // that follow.
    log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace engine
