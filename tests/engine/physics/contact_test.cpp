// Contact callbacks: once per entry of a pair of colliders, delivered after
// the step to both sides, and safe to act on.
#include <cmath>

#include "physics_test_world.h"

namespace engine::testing {
namespace {

using Contacts = PhysicsTest;

// A weightless ball that keeps a steady speed.
Rigidbody2D* Glide(Rigidbody2D* rb, Vec2 velocity) {
    // With neither gravity nor drag acting on the body, the distance covered is speed times time,
    // so the tests below can work out where the ball is after a given number of steps.
    rb->SetGravityScale(0);
    rb->SetLinearDrag(0);
    rb->SetVelocity(velocity);
    return rb;
}

TEST_F(Contacts, ATriggerHearsOneEnterAndOneExitPerPass) {
    auto* zone = Wall("Zone", {0, 0}, {2, 2});
    zone->SetIsTrigger(true);
    auto* zoneLog = zone->gameObject().AddComponent<ContactLog>();
    Rigidbody2D* ball = Glide(Ball("Ball", {-3, 0}), {5, 0});
    auto* ballLog = ball->gameObject().AddComponent<ContactLog>();

    // 60 steps at 5 units per second carry the ball from x = -3 to x = 3. The zone reaches from -1
    // to 1 and the ball's radius is 0.5, so they overlap while its centre is between -1.5 and 1.5,
    // from about 0.3 s to 0.9 s.
    Seconds(1.2);  // through and out the other side
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));

    // The same path backwards, from x = 3 to -3. The counts go to 2 because the logs are not
    // cleared between the passes.
    ball->SetVelocity({-5, 0});
    Seconds(1.2);
    EXPECT_EQ(zoneLog->Count("enter:Ball"), 2) << "coming back is a new entry";
    EXPECT_EQ(zoneLog->Count("exit:Ball"), 2);
}

TEST_F(Contacts, StayingInATriggerIsNoNewEntry) {
    auto* zone = Wall("Zone", {0, 0}, {4, 4});
    zone->SetIsTrigger(true);
    auto* log = zone->gameObject().AddComponent<ContactLog>();
    Rigidbody2D* ball = Glide(Ball("Ball", {-3, 0}), {5, 0});

    // 20 steps move the ball 2 units to x = -1. It has been overlapping since x = -2.5, so it
    // stops well inside the zone and not at its edge.
    Seconds(0.4);
    ball->SetVelocity({});
    Seconds(3);  // long enough to fall asleep inside
    EXPECT_EQ(log->events, std::vector<std::string>{"enter:Ball"});

    // Resizing either while they overlap rebuilds its shapes: still no news.
    ASSERT_TRUE(ball->IsSleeping());
    // The zone's edge moves from 2 to 2.5 while the ball sits at x = -1, so the two overlap before
    // and after the change. An exit and a second enter here would mean that rebuilding the shape
    // was mistaken for movement.
    zone->SetSize({5, 5});
    Seconds(1);
    EXPECT_EQ(log->events, std::vector<std::string>{"enter:Ball"});
    ball->GetComponent<CircleCollider2D>()->SetRadius(0.6f);
    Seconds(1);
    EXPECT_EQ(log->events, std::vector<std::string>{"enter:Ball"});

    // The zone now reaches only 0.25 from its centre, and the ball, with radius 0.6, is put at x =
    // 1.5, so its near edge is at 0.9. The pair is really apart, and one exit must follow despite
    // the earlier rebuilds.
    zone->SetSize({0.5f, 0.5f});
    ball->transform().SetPosition({1.5f, 0, 0});
    Seconds(0.2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
}

TEST_F(Contacts, AConcaveTriggerEntersOnceForAllItsPieces) {
    // A U-shaped gate: the ball rolls along its floor, touching the pieces
    // Box2D needs for it one after another and some at once.
    GameObject* gate = Object("Gate", {0, 0});
    auto* shape = gate->AddComponent<PolygonCollider2D>();
    shape->SetIsTrigger(true);
    // The floor of the U spans y = -1 to 0 and its arms rise to y = 2 at both ends. The ball
    // travels at y = -0.2 with radius 0.6, so it crosses the left arm, the floor and the right arm
    // in turn.
    shape->SetPath(0, {{-3, -1}, {3, -1}, {3, 2}, {2, 2}, {2, 0}, {-2, 0}, {-2, 2}, {-3, 2}});
    // With a single shape the test would pass without showing anything, so it first makes sure
    // that the collider was split into several.
    ASSERT_GT(shape->ShapeCount(), 1u);
    auto* log = gate->AddComponent<ContactLog>();
    Rigidbody2D* ball = Glide(Ball("Ball", {-5, -0.2f}, 0.6f), {4, 0});

    // 125 steps at 4 units per second take the ball from x = -5 to 5. It overlaps the gate from
    // about -3.6 to 3.6, so it has fully left by the end.
    Seconds(2.5);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
    // The ball's lowest point is 0.4 above the floor and its sides are 1.4 from the arms. A
    // trigger that filled in the hollow of the U would count a second enter here.
    ball->transform().SetPosition({0, 1, 0});  // in the mouth of the U, touching nothing
    ball->SetVelocity({0, 0});
    Seconds(0.2);
    EXPECT_EQ(log->Count("enter:Ball"), 1);
}

TEST_F(Contacts, ACollisionIsReportedOnceToBothSidesWithItsDetails) {
    auto* ground = Wall("Ground", {0, 0}, {10, 1});
    auto* groundLog = ground->gameObject().AddComponent<ContactLog>();
    Rigidbody2D* ball = Ball("Ball", {0, 3});
    auto* ballLog = ball->gameObject().AddComponent<ContactLog>();
    auto* ballShape = ball->GetComponent<CircleCollider2D>();

    // The ball lands after about 0.64 s, which leaves over two seconds of rest in which a repeated
    // report would show up.
    Seconds(3);
    // These two stop the test on a wrong count, since hits[0] of both logs is read below.
    ASSERT_EQ(ballLog->hits.size(), 1u) << "resting on the ground is not hitting it again";
    ASSERT_EQ(groundLog->hits.size(), 1u);

    const Collision2D& seenByBall = ballLog->hits[0];
    // Each side gets the collision from its own point of view: collider is the one that was met,
    // otherCollider is the listener's own.
    EXPECT_EQ(seenByBall.collider, ground);
    EXPECT_EQ(seenByBall.otherCollider, ballShape);
    // The ground is a collider without a Rigidbody2D, so there is no body to report. The ground's
    // own report further down names the ball's body.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    EXPECT_EQ(seenByBall.gameObject, &ground->gameObject());
    EXPECT_NEAR(seenByBall.normal.x, 0, 1e-4f);
    EXPECT_NEAR(seenByBall.normal.y, 1, 1e-4f) << "from the ground towards the ball";
    // Fell 2 m: about sqrt(2 g h) = 6.3 m/s, the ground's velocity minus the ball's points up.
    EXPECT_NEAR(seenByBall.relativeVelocity.y, 6.2f, 0.3f);
    // A circle touches a flat top at one point. The ground is 1 high and centred on y = 0, so that
    // point is at (0, 0.5), straight below the ball's centre.
    ASSERT_EQ(seenByBall.contacts.size(), 1u);
    EXPECT_NEAR(seenByBall.contacts[0].x, 0, 1e-3f);
    EXPECT_NEAR(seenByBall.contacts[0].y, 0.5f, 0.05f);

    const Collision2D& seenByGround = groundLog->hits[0];
    EXPECT_EQ(seenByGround.collider, ballShape);
    EXPECT_EQ(seenByGround.otherCollider, ground);
    EXPECT_EQ(seenByGround.rigidbody, ball);
    // Normal and relative velocity change sign with the point of view: the normal now points from
    // the ball down to the ground, and the velocity is the exact opposite of what the ball was
    // told.
    EXPECT_NEAR(seenByGround.normal.y, -1, 1e-4f);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-5f);
}

TEST_F(Contacts, TheRigidbodysObjectHearsItsChildCollidersToo) {
    Wall("Ground", {0, 0}, {10, 1});
    GameObject* cart = Object("Cart", {0, 3});
    // The cart has the body but no collider of its own; its only shape is on the child. The hit
    // must therefore reach the object that holds the collider as well as the one that holds the
    // body, once each.
    cart->AddComponent<Rigidbody2D>();
    auto* cartLog = cart->AddComponent<ContactLog>();
    GameObject* bumper = Object("Bumper", {0, 3}, cart);
    bumper->AddComponent<BoxCollider2D>();
    auto* bumperLog = bumper->AddComponent<ContactLog>();

    Seconds(2);
    EXPECT_EQ(cartLog->events, std::vector<std::string>{"hit:Ground"});
    EXPECT_EQ(bumperLog->events, std::vector<std::string>{"hit:Ground"});
}

TEST_F(Contacts, DisabledComponentsStillHear) {
    auto* zone = Wall("Zone", {0, 0}, {2, 2});
    zone->SetIsTrigger(true);
    auto* log = zone->gameObject().AddComponent<ContactLog>();
    // Being disabled must not stop contact callbacks, so a component that should stay quiet while
    // disabled has to check that itself.
    log->SetEnabled(false);
    Glide(Ball("Ball", {-3, 0}), {5, 0});
    // 25 steps bring the ball to x = -0.5. It entered at -1.5 and has not left yet.
    Seconds(0.5);
    EXPECT_EQ(log->Count("enter:Ball"), 1);
}

TEST_F(Contacts, AColliderGoingAwayTellsTheOtherSideItLeft) {
    enum class Away { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };
    for (Away away :
         {Away::DisableCollider, Away::DeactivateObject, Away::DestroyObject, Away::DestroyCollider}) {
        SCOPED_TRACE(static_cast<int>(away));
        auto* zone = Wall("Zone", {0, 0}, {4, 4});
        zone->SetIsTrigger(true);
        auto* zoneLog = zone->gameObject().AddComponent<ContactLog>();
        // The ball is created inside the zone and does not move, so an exit can come only from
        // what is done to its collider.
        Rigidbody2D* ball = Glide(Ball("Ball", {0, 0}), {});
        auto* ballLog = ball->gameObject().AddComponent<ContactLog>();
        Steps(2);
        ASSERT_EQ(zoneLog->events, std::vector<std::string>{"enter:Ball"});

        Collider2D* ballShape = ball->GetComponent<CircleCollider2D>();
        switch (away) {
            case Away::DisableCollider:
                ballShape->SetEnabled(false);
                break;
            case Away::DeactivateObject:
                ball->gameObject().SetActive(false);
                break;
            case Away::DestroyObject:
                world.Destroy(&ball->gameObject());
                break;
            case Away::DestroyCollider:
                world.Destroy(ballShape);
                break;
        }
        // One frame must be enough for the zone to hear the exit, whichever way the collider went.
        world.Frame();
        EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
        // After DestroyObject the log has gone with the ball's object, so ballLog must not be read
        // in that case.
        if (away == Away::DisableCollider || away == Away::DeactivateObject) {
            EXPECT_EQ(ballLog->events, std::vector<std::string>{"enter:Zone"})
                << "the one that left hears nothing";
        }
        // Further steps must not report the same departure again.
        Steps(3);
        EXPECT_EQ(zoneLog->Count("exit:Ball"), 1);

        // Each round starts from an empty world. The ball is skipped if the switch already
        // destroyed it, because its pointer no longer leads to a live object, and the frame then
        // completes the destruction.
        world.Destroy(&zone->gameObject());
        if (away != Away::DestroyObject) world.Destroy(&ball->gameObject());
        world.Frame();
    }
}

TEST_F(Contacts, CallbacksMayChangeTheWorld) {
    enum class Act {
        DestroySelf,
        DestroyOther,
        OtherTurnsStatic,
        SelfTurnsStatic,
        DisableOther,
        AddCollider
    };
    for (Act act : {Act::DestroySelf, Act::DestroyOther, Act::OtherTurnsStatic, Act::SelfTurnsStatic,
                    Act::DisableOther, Act::AddCollider}) {
        SCOPED_TRACE(static_cast<int>(act));
        // A crate falls onto a kinematic base and acts when it lands.
        Rigidbody2D* piece = Crate("Piece", {0, 3});
        // The callback may destroy either object, so both are held through a Ref, which tests
        // false once its object is gone. The plain pointers piece and base could not tell.
        Ref<GameObject> pieceRef(&piece->gameObject());
        Rigidbody2D* base = Crate("Base", {0, 1}, {2, 1});
        base->SetBodyType(BodyType::Kinematic);
        Ref<GameObject> baseRef(&base->gameObject());
        auto* log = piece->gameObject().AddComponent<ContactLog>();
        int hits = 0;  // the log itself may be destroyed
        // The locals are captured by reference, which works because all the steps that can call
        // this run before the round ends.
        log->onCollision = [&, act](const Collision2D& c) {
            ++hits;
            // The collision describes the other side, so the piece's log sees the base here, also
            // on the second hit caused by the added circle.
            EXPECT_EQ(c.gameObject, baseRef.Get());
            switch (act) {
                case Act::DestroySelf:
                    world.Destroy(&piece->gameObject());
                    break;
                case Act::DestroyOther:
                    world.Destroy(c.gameObject);
                    break;
                case Act::OtherTurnsStatic:
                    c.rigidbody->SetBodyType(BodyType::Static);
                    break;
                case Act::SelfTurnsStatic:
                    piece->SetBodyType(BodyType::Static);
                    break;
                case Act::DisableOther:
                    c.collider->SetEnabled(false);
                    break;
                case Act::AddCollider:
                    // The new circle's own landing calls this function again. Without the check on
                    // hits, each landing would add another circle.
                    if (hits == 1) piece->gameObject().AddComponent<CircleCollider2D>()->SetRadius(2);
                    break;
            }
        };

        Seconds(1.5);
        EXPECT_EQ(hits, act == Act::AddCollider ? 2 : 1)
            << "the new circle meets the base as a pair of its own";
        switch (act) {
            case Act::DestroySelf:
                EXPECT_FALSE(pieceRef) << "gone after the frame";
                EXPECT_TRUE(baseRef);
                break;
            case Act::DestroyOther:
                EXPECT_FALSE(baseRef);
                EXPECT_LT(piece->transform().Position().y, 0) << "nothing left to land on";
                break;
            case Act::OtherTurnsStatic:
            case Act::SelfTurnsStatic:
                // The base is 1 high and centred on y = 1, so its top is at 1.5. The piece's half
                // height of 0.5 puts its centre at 2.0.
                EXPECT_NEAR(piece->transform().Position().y, 2.0f, 0.05f) << "it stays where it landed";
                break;
            case Act::DisableOther:
                EXPECT_LT(piece->transform().Position().y, 0);
                break;
            case Act::AddCollider:
                // The circle has radius 2 and is centred on the piece, so resting on the base's
                // top at 1.5 lifts the centre to 3.5, above the 2.0 where the box alone landed.
                EXPECT_NEAR(piece->transform().Position().y, 3.5f, 0.1f) << "the new circle holds it up";
                break;
        }
        // Depending on the act, one of the two may be gone already. Get() then gives null and that
        // one is passed over.
        for (const auto& ref : {pieceRef, baseRef})
            if (GameObject* o = ref.Get()) world.Destroy(o);
        world.Frame();
    }
}

TEST_F(Contacts, AnEnterCallbackMayDestroyWhatEnteredAndReshapeTheTrigger) {
    auto* zone = Wall("Zone", {0, 0}, {2, 2});
    zone->SetIsTrigger(true);
    auto* log = zone->gameObject().AddComponent<ContactLog>();
    std::vector<Rigidbody2D*> balls;
    // The balls start 1.2 apart and move at 6 units per second, so they arrive about 0.2 s after
    // one another and the callback runs for each in turn, the first at about 0.25 s.
    for (int i = 0; i < 3; ++i)
        balls.push_back(Glide(Ball("Ball" + std::to_string(i), {-3.0f - 1.2f * i, 0}), {6, 0}));
    log->onTriggerEnter = [&](Collider2D& other) {
        world.Destroy(&other.gameObject());
        // This replaces the trigger's size from inside its own callback, while the ball that
        // caused the call is already marked for destruction. The later balls must still be noticed
        // by the reshaped zone.
        zone->SetSize({2.2f, 2.2f});
    };
    Seconds(2);
    EXPECT_EQ(log->Count("enter:Ball0") + log->Count("enter:Ball1") + log->Count("enter:Ball2"), 3);
    // The zone still exists but has no Rigidbody2D and does not count as a body, so zero means
    // that all three balls are gone.
    EXPECT_EQ(physics.BodyCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
