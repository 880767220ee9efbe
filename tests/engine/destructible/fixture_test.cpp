// Fixtures pin pieces; fixture joints hang bodies on them.
#include <cmath>

#include "destructible_fixture.h"
#include "engine/destructible/fixture_group.h"
#include "engine/destructible/fixture_joint.h"

namespace engine::test {
namespace {

using Fixtures = DestructibleTest;

TEST_F(Fixtures, AFixtureHoldsADynamicPieceStillUntilItsPinIsCut) {
    DestructibleSprite* board = Slab("Board", {0, 0}, 200, 40, BodyType::Dynamic);
    // The board spans -1 to 1 in x and -0.2 to 0.2 in y, so the pin sits 0.2 units in from the
    // left end.
    Fixture* pin = Pin(*board, {-0.8f, 0});
    int detached = 0;
    pin->onDetached = [&](Fixture&) { ++detached; };
    Seconds(0.5);
    // The body was asked to be Dynamic; the attached fixture is what holds it Static.
    EXPECT_EQ(board->GetComponent<Rigidbody2D>()->bodyType, BodyType::Static);
    EXPECT_EQ(board->transform().Position(), (Vec3{0, 0, 0}));

    // The stamp takes the pixels under the pin but leaves 0.1 units of board above and below it,
    // so the board stays in one piece and the pointers still name it.
    Stamp(0.1f)->Stamp({-0.8f, 0});
    Seconds(0.5);
    EXPECT_FALSE(pin->Attached());
    EXPECT_EQ(detached, 1);
    EXPECT_EQ(board->GetComponent<Rigidbody2D>()->bodyType, BodyType::Dynamic);
    EXPECT_LT(board->transform().Position().y, -0.5f);
}

TEST_F(Fixtures, AGroupListsTheFixturesOfItsOwnObjectOnly) {
    DestructibleSprite* wall = Slab("Wall", {0, 0}, 200, 200);
    auto* group = wall->gameObject().AddComponent<FixtureGroup>();
    Fixture* a = Pin(*wall, {-0.5f, 0});
    Fixture* b = Pin(*wall, {0.5f, 0});
    // A sprite of its own below the wall keeps its fixture to itself.
    GameObject* brick = world.CreateObject("Brick", &wall->gameObject());
    // This makes the brick the nearest sprite above BrickPin, so that fixture must not show up in
    // the wall's group.
    brick->AddComponent<DestructibleSprite>()->SetAlpha(AlphaBitmap(10, 10, 255), 100, {0, 0});
    world.CreateObject("BrickPin", brick)->AddComponent<Fixture>();
    world.Frame();
    // Comparing whole vectors also checks the order: a was created before b.
    EXPECT_EQ(group->Fixtures(), (std::vector<Fixture*>{a, b}));
    EXPECT_TRUE(group->AnyAttached());
    // Two holes of radius 0.1 in a 2 x 2 wall do not split it, so the group is still on the same
    // object when it is asked again.
    Stamp(0.1f)->Stamp({-0.5f, 0});
    Stamp(0.1f)->Stamp({0.5f, 0});
    world.Frame();
    EXPECT_FALSE(group->AnyAttached());
}

TEST_F(Fixtures, AJointFollowsItsFixtureToTheNewPieceAndLetsGoWhenItIsCutOff) {
    DestructibleSprite* beam = Slab("Beam", {0, 0}, 300, 40);
    Pin(*beam, {-1.2f, 0});
    Fixture* hook = Pin(*beam, {1.2f, 0});
    // The lamp starts 0.8 units straight below the hook, and that starting distance is what the
    // joint is expected to hold.
    Rigidbody2D* lamp = Ball("Lamp", {1.2f, -0.8f}, 0.1f);
    auto* joint = lamp->gameObject().AddComponent<FixtureJoint>();
    joint->SetFixture(hook);
    Seconds(0.5);
    EXPECT_TRUE(joint->IsLinked());
    EXPECT_EQ(joint->ConnectedFixture(), hook);
    EXPECT_NEAR(Vec2::Distance(lamp->transform().Position().xy(), {1.2f, 0}), 0.8f, 0.02f) << "it hangs";

    // Cut between the two fixtures: each piece keeps one and stays up.
    RepeatStamp* stamp = Stamp(0.06f);
    // Stamps of radius 0.06 every 0.04 units overlap into one slit, and the run from -0.3 to 0.3
    // passes both edges of the beam at -0.2 and 0.2.
    for (float y = -0.3f; y <= 0.3f; y += 0.04f) stamp->Stamp({0.3f, y});
    world.Frame();
    auto pieces = Pieces("Beam");
    ASSERT_EQ(pieces.size(), 2u);
    // The original sprite stays on one of the two pieces, and the order of Pieces is not relied
    // on. The left part, about 1.74 units long against 1.14, is the one expected to keep it.
    DestructibleSprite* right = pieces[0] == beam ? pieces[1] : pieces[0];
    EXPECT_EQ(hook->Sprite(), right) << "the fixture moved with the piece its pin is on";
    EXPECT_EQ(joint->ConnectedBody(), right->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(joint->IsLinked());
    Seconds(0.5);
    EXPECT_EQ(right->GetComponent<Rigidbody2D>()->bodyType, BodyType::Static);
    EXPECT_NEAR(Vec2::Distance(lamp->transform().Position().xy(), {1.2f, 0}), 0.8f, 0.02f) << "still hanging";

    // Cut the hook's pixels away: the lamp falls, and so does its piece.
    stamp->Stamp({1.2f, 0});
    // The hole is narrower than the piece is high, so the piece is not split again and right stays
    // valid for the checks below.
    world.Frame();
    EXPECT_EQ(joint->ConnectedFixture(), nullptr);
    EXPECT_FALSE(joint->IsLinked());
    Seconds(0.5);
    // The lamp hung at about -0.8, so it has to drop at least 0.7 units further in this half
    // second.
    EXPECT_LT(lamp->transform().Position().y, -1.5f);
    EXPECT_EQ(right->GetComponent<Rigidbody2D>()->bodyType, BodyType::Dynamic);
}

}  // namespace
}  // namespace engine::test
