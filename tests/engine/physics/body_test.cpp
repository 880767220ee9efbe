// Bodies: falling, resting, forces, constraints, body types, and the link
// between a body and its object's transform.
#include <cmath>
#include <functional>
#include <vector>

#include "physics_test_world.h"

namespace engine::testing {
namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, ABoxFallsOntoAStaticBoxAndRestsOnIt) {
    Wall("Ground", {0, 0}, {10, 1});
    Rigidbody2D* crate = Crate("Crate", {0, 5});

    // The crate's centre has to drop from 5 to below 4 in this time; checking halfway shows that
    // it falls rather than jumping to its resting place.
    Seconds(0.5);
    EXPECT_LT(crate->transform().Position().y, 4.0f) << "it should be falling";
    Seconds(3);

    Vec3 p = crate->transform().Position();
    // Top of the ground at 0.5, half the crate 0.5, plus Box2D's contact skin.
    EXPECT_NEAR(p.y, 1.0f, 0.03f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(crate->transform().Rotation(), 0.0f, 0.1f);
    EXPECT_NEAR(crate->Velocity().y, 0.0f, 1e-3f);
    // Box2D puts a body to sleep only after it has stayed still for a while, so this also shows
    // that the crate has settled and does not jitter.
    EXPECT_TRUE(crate->IsSleeping());
}

TEST_F(Bodies, TheTransformFollowsTheBodyEveryStep) {
    Rigidbody2D* rb = Ball("Ball", {0, 0});
    // Without gravity and angular drag the motion is plain arithmetic: 2 units a second and 90
    // degrees a second for half a second give 1 unit and 45 degrees.
    rb->SetGravityScale(0);
    rb->SetAngularDrag(0);
    rb->SetVelocity({2, 0});
    rb->SetAngularVelocity(90);
    GameObject* badge = Object("Badge", {0, 0}, &rb->gameObject());
    // One unit above the ball in its local space. After the 45 degree turn that offset points up
    // and to the left, which puts the badge at about (0.29, 0.71).
    badge->transform().SetLocalPosition({0, 1, 0});

    Steps(25);  // half a second
    EXPECT_NEAR(rb->transform().Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(rb->transform().Rotation(), 45.0f, 0.1f);
    EXPECT_EQ(rb->transform().Position().xy(), rb->Position());
    // A child rides along with the body's object.
    EXPECT_NEAR(badge->transform().Position().x, 1.0f - std::sin(45 * kDegToRad), 1e-3f);
    EXPECT_NEAR(badge->transform().Position().y, std::cos(45 * kDegToRad), 1e-3f);
}

TEST_F(Bodies, MovingTheTransformTeleportsTheBody) {
    Rigidbody2D* rb = Ball("Ball", {0, 0});
    rb->SetGravityScale(0);
    rb->SetVelocity({1, 0});
    Steps(5);
    // The move is made on the transform, not on the body, and the next step has to carry it over.
    // That step then adds 1 unit a second times 0.02 s, hence 10.02; the 0.1 travelled earlier is
    // gone.
    rb->transform().SetPosition({10, 10, 3});
    rb->transform().SetRotation(30);
    Steps(1);
    EXPECT_NEAR(rb->Position().x, 10.02f, 1e-4f) << "jumped, and kept its velocity";
    EXPECT_NEAR(rb->Position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(rb->Rotation(), 30.0f, 1e-3f);
    EXPECT_EQ(rb->transform().Position().z, 3.0f) << "depth is not the physics' business";
}

TEST_F(Bodies, TheMassComesFromTheCollidersDensity) {
    Rigidbody2D* rb = Crate("Crate", {0, 0}, {2, 3});
    EXPECT_NEAR(rb->Mass(), 6.0f, 1e-4f);
    // The new density counts at once, without a step: 2 by 3 at 0.5 gives 3. Doubling the width
    // then makes it 4 by 3 at 0.5, which is 6.
    rb->GetComponent<BoxCollider2D>()->SetDensity(0.5f);
    EXPECT_NEAR(rb->Mass(), 3.0f, 1e-4f);
    rb->transform().SetLocalScale({2, 1, 1});
    Steps(1);
    EXPECT_NEAR(rb->Mass(), 6.0f, 1e-3f) << "the step notices the new scale";
}

TEST_F(Bodies, ForcesApplyOnceAtTheNextStep) {
    struct Case {
        ForceMode2D mode;
        Vec2 push;
        float expectedSpeed;  // of a 2 kg body after three steps
    };
    const Case cases[] = {
        {ForceMode2D::Impulse, {4, 0}, 2.0f},  // 4 N s / 2 kg
        {ForceMode2D::Force, {100, 0}, 1.0f},  // 100 N / 2 kg over one 0.02 s step
        {ForceMode2D::Impulse, {0, -3}, 1.5f},
    };
    for (const Case& c : cases) {
        Rigidbody2D* rb = Crate("Crate", {0, 0}, {1, 2});
        rb->SetGravityScale(0);
        rb->AddForce(c.push, c.mode);
        EXPECT_EQ(rb->Velocity(), Vec2{}) << "nothing happens before the step";
        // Three steps rather than one, to show that a push does not linger: 100 N on 2 kg adds 1
        // unit a second in one step, and would reach 3 if it were applied each time.
        Steps(3);
        EXPECT_NEAR(rb->Velocity().Length(), c.expectedSpeed, 1e-4f);
        Vec2 dir = c.push / c.push.Length();
        // The speed along the push equals the whole speed, so nothing went sideways or backwards.
        EXPECT_NEAR(Vec2::Dot(rb->Velocity(), dir), c.expectedSpeed, 1e-4f);
        world.Destroy(&rb->gameObject());
        // A frame after the destruction, so the next case starts at the same spot without this
        // crate in its way.
        world.Frame();
    }
}

TEST_F(Bodies, FrozenAxesHold) {
    struct Case {
        RigidbodyConstraints2D constraints;
        bool xHeld, yHeld, turnHeld;
    };
    const Case cases[] = {
        {RigidbodyConstraints2D::None, false, false, false},
        {RigidbodyConstraints2D::FreezePositionX, true, false, false},
        {RigidbodyConstraints2D::FreezePositionY, false, true, false},
        {RigidbodyConstraints2D::FreezeRotation, false, false, true},
        {RigidbodyConstraints2D::FreezePosition, true, true, false},
        {RigidbodyConstraints2D::FreezeAll, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.constraints));
        Rigidbody2D* rb = Crate("Crate", {1, 5});
        rb->SetConstraints(c.constraints);
        rb->SetVelocity({3, 2});
        for (int i = 0; i < 30; ++i) {
            // Forces last a single step, so they are given again before each one. A frozen axis
            // must withstand the starting velocity as well as a steady push.
            rb->AddTorque(5);
            rb->AddForce({20, 0});
            Steps(1);
        }
        Vec3 p = rb->transform().Position();
        // Held axes are compared exactly, not nearly: even a small drift each step would add up in
        // a long game.
        if (c.xHeld)
            EXPECT_EQ(p.x, 1.0f);
        else
            EXPECT_GT(p.x, 2.0f);
        // The crate starts upwards and gravity pulls it back, so the free case asks only that the
        // height has changed.
        if (c.yHeld)
            EXPECT_EQ(p.y, 5.0f);
        else
            EXPECT_NE(p.y, 5.0f);
        if (c.turnHeld)
            EXPECT_EQ(rb->transform().Rotation(), 0.0f);
        else
            EXPECT_GT(rb->transform().Rotation(), 10.0f);
        world.Destroy(&rb->gameObject());
        world.Frame();
    }
}

// Freezing x must cancel the sideways velocity without taking the body out of contact solving, so
// it still lands on the ground at a height of 1.
TEST_F(Bodies, AFrozenBodyStillCollides) {
    Wall("Ground", {0, 0}, {10, 1});
    Rigidbody2D* rb = Crate("Crate", {0, 3});
    rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX);
    rb->SetVelocity({5, 0});
    Seconds(2);
    EXPECT_EQ(rb->transform().Position().x, 0.0f);
    EXPECT_NEAR(rb->transform().Position().y, 1.0f, 0.03f);
}

TEST_F(Bodies, BodyTypesChangeAtRunTime) {
    Rigidbody2D* rb = Crate("Piece", {0, 5});
    rb->SetBodyType(BodyType::Static);
    Seconds(0.5);
    EXPECT_EQ(rb->transform().Position().y, 5.0f);
    // Static bodies have no mass in Box2D. The mass has to come back from the collider once the
    // body turns dynamic again.
    EXPECT_EQ(rb->Mass(), 0.0f);

    rb->SetBodyType(BodyType::Dynamic);
    EXPECT_NEAR(rb->Mass(), 1.0f, 1e-4f);
    Seconds(0.5);
    EXPECT_LT(rb->transform().Position().y, 4.0f) << "a cut piece falls once it turns dynamic";

    rb->SetBodyType(BodyType::Kinematic);
    // Replaces the speed the piece gained while falling. The height it has reached is kept next,
    // since it is the start from which one second at 1 unit a second is measured.
    rb->SetVelocity({0, 1});
    float y = rb->transform().Position().y;
    Seconds(1);
    EXPECT_NEAR(rb->transform().Position().y, y + 1.0f, 1e-3f)
        << "kinematic: moves by its velocity, no gravity";
}

TEST_F(Bodies, AChildColliderIsPartOfItsParentsBody) {
    Wall("Ground", {0, 0}, {20, 1});
    GameObject* cart = Object("Cart", {0, 5});
    auto* rb = cart->AddComponent<Rigidbody2D>();
    GameObject* wheel = Object("Wheel", {0, 0}, cart);
    // The box hangs 2 units to the side of a body with no shape of its own. The centre of mass
    // therefore lies in the box, and the cart comes down without tipping, which keeps x at 2.
    wheel->transform().SetLocalPosition({2, 0, 0});
    auto* shape = wheel->AddComponent<BoxCollider2D>();

    EXPECT_EQ(shape->AttachedRigidbody(), rb);
    EXPECT_NEAR(rb->Mass(), 1.0f, 1e-4f);
    Seconds(3);
    // The cart's only shape is the child's box, and it lies on the ground.
    Vec2 wheelAt = wheel->transform().Position().xy();
    EXPECT_NEAR(wheelAt.x, 2.0f, 1e-3f);
    EXPECT_NEAR(wheelAt.y, 1.0f, 0.03f);
    EXPECT_EQ(shape->Distance(wheelAt), 0.0f);
    EXPECT_EQ(physics.OverlapPoint(wheelAt), shape);
    // This is where the wheel started, so a collider left behind at its first place would be found
    // here.
    EXPECT_EQ(physics.OverlapPoint({2, 5}), nullptr) << "nothing stayed behind";
}

TEST_F(Bodies, ColliderEnabledBeforeItsRigidbodyMovesOntoIt) {
    GameObject* o = Object("Piece", {0, 5});
    // The collider comes first and has no body to belong to yet; adding the Rigidbody2D must take
    // it over. The mass proves it did: a radius of 0.5 gives pi times 0.25, about 0.785.
    auto* shape = o->AddComponent<CircleCollider2D>();
    auto* rb = o->AddComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->Mass(), 3.14159f * 0.25f, 1e-3f);
    Seconds(0.5);
    EXPECT_LT(o->transform().Position().y, 4.0f);
    EXPECT_EQ(shape->Distance(o->transform().Position().xy()), 0.0f);
}

TEST_F(Bodies, RemovingTheRigidbodyLeavesTheColliderStatic) {
    Rigidbody2D* rb = Crate("Piece", {0, 5});
    auto* shape = rb->GetComponent<BoxCollider2D>();
    // Destroys the component only. The object and its collider remain, and the collider can still
    // be found by a query although no body is counted any more.
    world.Destroy(rb);
    Seconds(1);
    EXPECT_EQ(shape->gameObject().transform().Position().y, 5.0f);
    EXPECT_EQ(shape->AttachedRigidbody(), nullptr);
    EXPECT_EQ(physics.OverlapPoint({0, 5}), shape);
    EXPECT_EQ(physics.BodyCount(), 0u);
}

TEST_F(Bodies, AnInactiveObjectTakesNoPart) {
    Rigidbody2D* falling = Crate("Falling", {0, 3});
    GameObject* shelf = Object("Shelf", {0, 0});
    // Switched off before the components are added, so neither of them takes part until
    // SetActive(true) below. The single body counted is the falling crate's.
    shelf->SetActive(false);
    auto* shelfRb = shelf->AddComponent<Rigidbody2D>();
    shelfRb->SetBodyType(BodyType::Static);
    shelf->AddComponent<BoxCollider2D>()->SetSize({10, 1});
    auto* log = falling->gameObject().AddComponent<ContactLog>();

    EXPECT_EQ(physics.BodyCount(), 1u);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
    Seconds(1.5);
    EXPECT_LT(falling->transform().Position().y, -1.0f) << "fell through the inactive shelf";
    EXPECT_TRUE(log->events.empty());

    shelf->SetActive(true);
    falling->transform().SetPosition({0, 3, 0});
    // Moving a transform keeps the body's velocity, so the speed of the first fall has to be
    // cleared by hand.
    falling->SetVelocity({});
    Seconds(1.5);
    EXPECT_NEAR(falling->transform().Position().y, 1.0f, 0.03f);
    EXPECT_EQ(log->Count("hit:Shelf"), 1);
}

TEST_F(Bodies, ScaleShapesColliders) {
    GameObject* big = Object("Big", {0, 0});
    big->transform().SetLocalScale({2, 3, 1});
    auto* box = big->AddComponent<BoxCollider2D>();
    GameObject* round = Object("Round", {10, 0});
    // The negative scale mirrors the object, and its size is what counts: a radius of 0.5 times 3
    // gives 1.5, so 1.45 is inside and 1.55 outside.
    round->transform().SetLocalScale({1, -3, 1});
    auto* circle = round->AddComponent<CircleCollider2D>();

    EXPECT_EQ(physics.OverlapPoint({0.95f, 1.45f}), box);
    EXPECT_EQ(physics.OverlapPoint({1.05f, 0}), nullptr);
    EXPECT_EQ(physics.OverlapPoint({10, 1.45f}), circle) << "a circle takes the larger scale";
    EXPECT_EQ(physics.OverlapPoint({10, 1.55f}), nullptr);

    // No step runs between this and the query, so the query itself has to notice the change. The
    // box now reaches only 0.5 from its centre.
    big->transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(physics.OverlapPoint({0.95f, 1.45f}), nullptr) << "a query sees the new scale";
}

TEST_F(Bodies, SleepingAndWaking) {
    Wall("Ground", {0, 0}, {10, 1});
    Rigidbody2D* rb = Crate("Crate", {0, 1.02f});
    Seconds(2);
    ASSERT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    // Put to sleep on purpose before the move. A sleeping body is left out of the simulation, so
    // unless the move wakes it, the crate would hang at a height of 4.
    rb->Sleep();
    rb->transform().SetPosition({0, 4, 0});
    Seconds(0.5);
    EXPECT_LT(rb->transform().Position().y, 3.5f) << "a moved body wakes up and falls";
}

TEST_F(Bodies, NotSimulatedBodiesNeitherFallNorCollide) {
    Rigidbody2D* ghost = Crate("Ghost", {0, 5});
    ghost->SetSimulated(false);
    Rigidbody2D* rock = Crate("Rock", {0, 8});
    Seconds(1);
    EXPECT_EQ(ghost->transform().Position().y, 5.0f);
    // Resting on the ghost, the rock would have stopped at about 6, so a height below 5 means that
    // it went through.
    EXPECT_LT(rock->transform().Position().y, 5.0f) << "the rock fell through it";
}

TEST_F(Bodies, WhatRestedOnARemovedSupportFalls) {
    enum class Removal { DestroyGround, DisableGround, MoveGround, GroundStopsSimulating };
    for (Removal how : {Removal::DestroyGround, Removal::DisableGround, Removal::MoveGround,
                        Removal::GroundStopsSimulating}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Built as a crate and then made static, because one of the cases needs a Rigidbody2D on
        // the ground to switch its simulation off.
        Rigidbody2D* ground = Crate("Ground", {0, 0}, {10, 1});
        ground->SetBodyType(BodyType::Static);
        Rigidbody2D* crate = Crate("Crate", {0, 1});
        Seconds(1.5);
        // The case is worth testing only from sleep: a sleeping body does not look for its support
        // again, so each kind of removal has to wake it.
        ASSERT_TRUE(crate->IsSleeping());
        switch (how) {
            case Removal::DestroyGround:
                world.Destroy(&ground->gameObject());
                break;
            case Removal::DisableGround:
                ground->GetComponent<BoxCollider2D>()->SetEnabled(false);
                break;
            case Removal::MoveGround:
                ground->transform().SetPosition({30, 0, 0});
                break;
            case Removal::GroundStopsSimulating:
                ground->SetSimulated(false);
                break;
        }
        Seconds(0.5);
        EXPECT_LT(crate->transform().Position().y, 0.5f);
        world.Destroy(&crate->gameObject());
        // In the DestroyGround case the object is already gone and the pointer no longer valid, so
        // it must not be destroyed twice.
        if (how != Removal::DestroyGround) world.Destroy(&ground->gameObject());
        world.Frame();
    }
}

TEST_F(Bodies, AStaticColliderMovedAwayLetsWhatRestedOnItFall) {
    auto* shelf = Wall("Shelf", {0, 0}, {4, 1});
    Rigidbody2D* crate = Crate("Crate", {0, 1});
    Seconds(1.5);
    ASSERT_TRUE(crate->IsSleeping());
    shelf->transform().SetPosition({0, -10, 0});
    Seconds(0.5);
    EXPECT_LT(crate->transform().Position().y, 0.5f);
}

// However game code moves a static shelf (itself, through a parent, by
// giving it another parent), the crate resting on it loses it at the next
// step, and a query sees the shelf where it went at once.
TEST_F(Bodies, EveryWayOfMovingAShelfReachesThePhysics) {
    struct Case {
        const char* name;
        // Receives all the objects a case may need; each lambda leaves the ones it does not use
        // unnamed.
        std::function<void(GameObject& shelf, GameObject& stand, GameObject& elsewhere)> move;
    };
    const Case cases[] = {
        {"the shelf itself",
         [](GameObject& shelf, GameObject&, GameObject&) {
             shelf.transform().SetPosition({0, -10, 0});
         }},
        {"its parent",
         [](GameObject&, GameObject& stand, GameObject&) {
             stand.transform().SetPosition({0, -10, 0});
         }},
        {"its parent's parent, turned",
         [](GameObject& shelf, GameObject&, GameObject&) {
             // The shelf sits at its ancestors' origin, so moving the top carries it to (0, 10)
             // and the turn leaves it there, upside down. It ends above the crate, which falls all
             // the same.
             GameObject* top = shelf.Parent()->Parent();
             top->transform().SetPosition({0, 10, 0});
             top->transform().SetRotation(180);
         }},
        {"another parent, local place kept",
         [](GameObject& shelf, GameObject&, GameObject& elsewhere) { shelf.SetParent(&elsewhere, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the list, so destroying the objects cannot disturb the loop that walks it.
        const std::vector<GameObject*> left = world.Roots();
        for (GameObject* o : left) world.Destroy(o);
        world.Frame();
        GameObject* top = Object("Top", {0, 0});
        GameObject* stand = Object("Stand", {0, 0}, top);
        // A collider without a Rigidbody2D, so there is no body of its own through which a move
        // could be noticed; it has to come from the transform, even when only an ancestor changed.
        auto* shelf = Object("Shelf", {0, 0}, stand)->AddComponent<BoxCollider2D>();
        shelf->SetSize({4, 1});
        GameObject* elsewhere = Object("Elsewhere", {0, -10});
        Rigidbody2D* crate = Crate("Crate", {0, 1});
        Seconds(1.5);
        ASSERT_TRUE(crate->IsSleeping());
        ASSERT_EQ(physics.OverlapPoint({0, 0}), shelf);

        // No step runs before the two queries, so they have to bring the shelf up to date
        // themselves. For the last case its local place of zero under the new parent means (0,
        // -10).
        c.move(shelf->gameObject(), *stand, *elsewhere);
        EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr) << "the query still finds the shelf where it was";
        EXPECT_EQ(physics.OverlapPoint(shelf->transform().Position().xy()), shelf);
        Seconds(0.5);
        EXPECT_LT(crate->transform().Position().y, 0.5f) << "the crate still rests on the shelf";
    }
}

TEST_F(Bodies, ANestedBodyMovesOnlyByItsOwnPhysics) {
    // The child's body is listed first; the parent's write must not drag it.
    GameObject* parent = Object("Parent", {0, 10});
    GameObject* child = Object("Child", {3, 10}, parent);
    auto* childRb = child->AddComponent<Rigidbody2D>();
    child->AddComponent<BoxCollider2D>();
    auto* parentRb = parent->AddComponent<Rigidbody2D>();
    parent->AddComponent<BoxCollider2D>();
    parentRb->SetGravityScale(0);
    parentRb->SetVelocity({1, 0});
    childRb->SetGravityScale(0);
    // The two move at right angles and start 3 units apart, so they do not touch. If the parent's
    // move of 1 unit dragged the child along, the child would end at x = 4 instead of 3.
    childRb->SetVelocity({0, 1});
    Seconds(1);
    EXPECT_NEAR(parent->transform().Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(child->transform().Position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(child->transform().Position().y, 11.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
