// The sensors, held objects and push zones of physical maps, judged through
// the real level controller.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_clip_set.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/physics/collision.h"
#include "engine/physics/target_joint_2d.h"
#include "engine/render/sprite_renderer.h"
#include "level/object_check.h"
#include "level/object_move.h"
#include "level/pushing.h"
#include "tests/erase/erase_world.h"

namespace erase_test {
namespace {

class Sensors : public ::testing::Test {
  protected:
    Sensors() {
        scene.NewMap(12, true);
        // What each ending hides tells a win from a loss.
        winHidden = scene.world.CreateObject("Hidden at a win", scene.level);
        // Both objects start active, and Ended reads which one the ending switched off. They must
        // be in the map's lists before a test can end the game.
        loseHidden = scene.world.CreateObject("Hidden at a loss", scene.level);
        scene.map->partHideWin.emplace_back(winHidden);
        scene.map->partHideLose.emplace_back(loseHidden);
        scene.Frame();
    }

    enum class Outcome { None, Win, Loss };
    Outcome Ended() const {
        // A running game has no outcome. Once play has stopped, a hidden win object means a win
        // and is looked at first; if neither object is hidden, the result is None as well.
        if (scene.ui->playing) return Outcome::None;
        if (!winHidden->ActiveSelf()) return Outcome::Win;
        if (!loseHidden->ActiveSelf()) return Outcome::Loss;
        return Outcome::None;
    }

    // A sensor with an animator that knows "Active" and "Hit".
    ObjectCheck* Sensor(const std::string& name, bool judges) {
        engine::GameObject* o = scene.world.CreateObject(name, scene.level);
        // The box spans x -1 to 1 and y -3.25 to -2.75, well away from a Body at its default
        // place, so contact comes from the handler calls unless a test drops something on it.
        o->transform().SetPosition({0, -3, 0});
        o->AddComponent<engine::BoxCollider2D>()->SetSize({2, 0.5f});
        auto* animator = o->AddComponent<engine::Animator>();
        // The trigger Active leads from idle to On. No transition leads to Hit, so a sensor seen
        // in that state was put there directly.
        auto clips = engine::ParseAnimationClipSet(
            R"({"states": [{"name": "idle", "length": 1, "loop": true}, {"name": "Hit", "length": 1},
                           {"name": "On", "length": 1}],
                "transitions": [{"from": "idle", "trigger": "Active", "to": "On"}]})",
            "sensor.json");
        animator->SetController(clips.clips);
        ObjectCheck* sensor = o->AddComponent<ObjectCheck>();
        sensor->anim = animator;
        // A judging sensor reacts to targets; one that does not judge acts as the bumper of the
        // SensorBump cases.
        sensor->checkWinLoseObj = judges;
        return sensor;
    }
    // A body tagged as asked whose collider sits on a child: what touches is a piece of it.
    engine::Collider2D* Body(const std::string& name, const std::string& tag, Vec2 at = {0, 0}) {
        // The tag and the rigidbody sit on this outer object, while the returned collider belongs
        // to the untagged child. Code under test has to go up to the body or parent to find the
        // tag, unless a test tags the piece as well.
        engine::GameObject* o = scene.world.CreateObject(name, scene.level);
        o->SetTag(tag);
        o->transform().SetPosition({at, 0});
        auto* body = o->AddComponent<engine::Rigidbody2D>();
        // No gravity, so the body stays where it was put while frames run.
        body->SetGravityScale(0);
        engine::GameObject* piece = scene.world.CreateObject("Piece", o);
        auto* circle = piece->AddComponent<engine::CircleCollider2D>();
        circle->SetRadius(0.3f);
        return circle;
    }
    // Fills in a collision by hand so OnCollisionEnter2D can be called without a physics contact.
    // Its gameObject is the piece that touched, and rigidbody leads to the tagged object above it.
    static engine::Collision2D Hit(engine::Collider2D& other) {
        engine::Collision2D c;
        c.collider = &other;
        c.gameObject = &other.gameObject();
        c.rigidbody = other.AttachedRigidbody();
        return c;
    }

    // Must stay above the scene, so that building and destroying the scene both happen with stderr
    // off.
    QuietLog quiet;
    EraseWorld scene;
    engine::GameObject* winHidden = nullptr;
    engine::GameObject* loseHidden = nullptr;
};

// A target reaching a judging sensor, by collision or by trigger.
struct ReachCase {
    const char* name;
    int no;
    bool multiStroke;
    bool listedAsLose;
    bool byTrigger;
    // Held as an int because Outcome is a protected type of Sensors and cannot be named out here.
    int outcome;  // Sensors::Outcome
};

class SensorReach : public Sensors, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(SensorReach, ATargetFiresTheSensorAndTheMapDecides) {
    const ReachCase& c = GetParam();
    // Changes the number on the fixture's map in place, so the win and loss lists filled by the
    // fixture stay valid.
    scene.map->no = c.no;
    scene.map->CanDrawMultiply = c.multiStroke;
    ObjectCheck* sensor = Sensor("Sensor", true);
    (c.listedAsLose ? scene.map->ObjLose : scene.map->ObjWin).emplace_back(sensor);
    engine::Collider2D* ball = Body("Ball", "ObjectTarget");
    scene.Frame();

    // The handler is called directly, so each case covers exactly one way of reaching the sensor.
    if (c.byTrigger)
        sensor->OnTriggerEnter2D(*ball);
    else
        sensor->OnCollisionEnter2D(Hit(*ball));
    EXPECT_TRUE(sensor->active);
    // Read straight after the call, before another frame lets the animator act on the trigger.
    EXPECT_TRUE(sensor->anim->IsTriggerSet("Active"));
    EXPECT_EQ(static_cast<int>(Ended()), c.outcome);
}

// The values must match the order of Sensors::Outcome, because the test compares its enumerators
// cast to int.
constexpr int kNone = 0, kWin = 1, kLoss = 2;
// A multi-stroke map wins whichever list holds the sensor. On a single-stroke map the list
// decides, with two exceptions: map 50 wins from the lose list too, and map 10 does not end here
// at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SensorReach,
    ::testing::Values(ReachCase{"MultiStrokeWinSensorHit", 12, true, false, false, kWin},
                      ReachCase{"MultiStrokeLoseSensorHitWinsToo", 12, true, true, false, kWin},
                      ReachCase{"MultiStrokeLoseSensorEntered", 12, true, true, true, kWin},
                      ReachCase{"SingleStrokeWinSensorHit", 12, false, false, false, kWin},
                      ReachCase{"SingleStrokeLoseSensorEntered", 12, false, true, true, kLoss},
                      ReachCase{"MapFiftyLoseSensorWins", 50, false, true, false, kWin},
                      ReachCase{"MapTenLeavesItToTheCountdown", 10, false, true, false, kNone},
                      ReachCase{"MapTenTrigger", 10, false, false, true, kNone},
                      ReachCase{"MultiStrokeMapTenWins", 10, true, false, true, kWin}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sensors, ARealTargetFallingOntoASensorWins) {
    scene.map->CanDrawMultiply = true;
    ObjectCheck* sensor = Sensor("Floor", true);
    scene.map->ObjWin.emplace_back(sensor);
    engine::Collider2D* ball = Body("Ball", "ObjectTarget", {0, -1});
    // Body switches gravity off, so it is turned on again for the fall from y = -1 to the sensor's
    // top at -2.75.
    ball->AttachedRigidbody()->SetGravityScale(1);
    // Here the physics raises the contact itself. The loop stops as soon as the game ends and
    // gives up after 120 frames, so a missed contact fails instead of hanging.
    for (int i = 0; i < 120 && scene.ui->playing; ++i) scene.Frame();
    EXPECT_TRUE(sensor->active);
    EXPECT_EQ(Ended(), Outcome::Win);
}

TEST_F(Sensors, WhatIsNotATargetLeavesAJudgingSensorAlone) {
    // The rock stays untagged on both its body and its piece, and both handlers are tried, since
    // either one could fire the sensor.
    ObjectCheck* sensor = Sensor("Sensor", true);
    engine::Collider2D* rock = Body("Rock", "Untagged");
    sensor->OnCollisionEnter2D(Hit(*rock));
    sensor->OnTriggerEnter2D(*rock);
    EXPECT_FALSE(sensor->active);
    EXPECT_TRUE(scene.ui->playing);
}

TEST_F(Sensors, FiringThrowsTheBreakingObjectsWithTheRunsRandomForces) {
    scene.map->no = 10;  // only the throw happens
    ObjectCheck* sensor = Sensor("Sensor", true);
    std::vector<engine::Rigidbody2D*> loose;
    for (int i = 0; i < 3; ++i) {
        engine::Collider2D* part =
            Body("Loose " + std::to_string(i), "Untagged", {3.f * static_cast<float>(i - 1), 4});
        engine::Rigidbody2D* body = part->AttachedRigidbody();
        // Static until the sensor fires, so the Dynamic type and the speed checked below can only
        // come from the throw.
        body->SetBodyType(engine::BodyType::Static);
        sensor->breakingObjs.emplace_back(&body->gameObject());
        loose.push_back(body);
    }
    sensor->breakingObjs.emplace_back();                                     // absent: skipped
    sensor->breakingObjs.emplace_back(scene.world.CreateObject("No body"));  // no body: skipped
    engine::Collider2D* ball = Body("Ball", "ObjectTarget");
    scene.Frame();

    // A copy of the world's generator, taken after the last frame and right before the hit. It
    // yields the same numbers the sensor will draw without using them up.
    engine::Random expected = scene.world.random();
    sensor->OnCollisionEnter2D(Hit(*ball));
    scene.Frame(2);  // one physics step at least
    for (engine::Rigidbody2D* body : loose) {
        // The draws must be repeated in the sensor's order: sideways first, then upward, body
        // after body as listed in breakingObjs. Another order would compare a body with its
        // neighbour's force.
        const int a = expected.Range(-5, 5);
        const int b = expected.Range(0, 5);
        EXPECT_EQ(body->bodyType, engine::BodyType::Dynamic);
        const Vec2 v = body->Velocity();
        // One step of the force: v = F / m * dt, with no gravity on these.
        const float perStep = 0.02f / body->Mass();
        // A draw of 3 on a body of mass 1 gives a force of 300, and 300 * 0.02 = 6 units a second
        // after one step.
        EXPECT_NEAR(v.x, static_cast<float>(a * 100) * perStep, 1e-3f) << body->gameObject().Name();
        EXPECT_NEAR(v.y, static_cast<float>(b * 100) * perStep, 1e-3f) << body->gameObject().Name();
    }
}

TEST_F(Sensors, AFiredSensorIgnoresASecondHitButStillMasksEnteringTargets) {
    scene.map->CanDrawMultiply = true;
    scene.ui->playing = true;
    ObjectCheck* sensor = Sensor("Sensor", true);
    // Marks the sensor as fired without running what a hit does, so that the second target's
    // effects stand alone.
    sensor->active = true;
    engine::Collider2D* second = Body("Second", "ObjectTarget");
    // The sprite is on the piece that enters, not on the tagged body above it, because the piece
    // is what gets masked.
    auto* sprite = second->gameObject().AddComponent<engine::SpriteRenderer>();

    sensor->OnCollisionEnter2D(Hit(*second));
    EXPECT_TRUE(scene.ui->playing);
    EXPECT_FALSE(sensor->anim->IsTriggerSet("Active"));
    EXPECT_EQ(sprite->maskInteraction, engine::MaskInteraction::None);

    // Entering does not end the game a second time, but the mask setting still changes, so the
    // handler must do that part before or apart from its check of active.
    sensor->OnTriggerEnter2D(*second);
    EXPECT_TRUE(scene.ui->playing);
    EXPECT_EQ(sprite->maskInteraction, engine::MaskInteraction::VisibleInsideMask)
        << "the piece that entered shows only where the player erased";
}

// What a fired sensor does to the target that reached it on the maps that say so.
struct SpecialCase {
    const char* name;
    int no;
    // Runs before the frame and the trigger and sets up the state the sensor should change; check
    // runs after them on the same object.
    std::function<void(engine::GameObject& target)> prepare;
    std::function<void(engine::GameObject& target)> check;
};

class SensorSpecialMap : public Sensors, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SensorSpecialMap, TheTriggerAdjustsTheTarget) {
    const SpecialCase& c = GetParam();
    scene.map->no = c.no;
    ObjectCheck* sensor = Sensor("Sensor", true);
    // These maps' targets carry what is adjusted on the touching object itself.
    engine::GameObject& target = *scene.world.CreateObject("Ball", scene.level);
    target.SetTag("ObjectTarget");
    // Without gravity the frame before the trigger adds no fall speed, so what check reads comes
    // from prepare or from the sensor.
    target.AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    engine::Collider2D* ball = target.AddComponent<engine::CircleCollider2D>();
    c.prepare(target);
    scene.Frame();

    sensor->OnTriggerEnter2D(*ball);
    c.check(target);
}

// The first four rows each test one map's own effect. The last gives a target a rotation and a
// sprite on map 12 and expects both unchanged, which shows that the effects depend on the map
// number.
INSTANTIATE_TEST_SUITE_P(
    Maps, SensorSpecialMap,
    ::testing::Values(
        SpecialCase{"ThreeStandsItUpright", 3, [](engine::GameObject& t) { t.transform().SetRotation(40); },
                    [](engine::GameObject& t) { EXPECT_NEAR(t.transform().Rotation(), 0, 1e-4f); }},
        SpecialCase{"FiftyFiveStopsIt", 55,
                    [](engine::GameObject& t) {
                        t.GetComponent<engine::Rigidbody2D>()->SetVelocity({2, -3});
                    },
                    [](engine::GameObject& t) {
                        EXPECT_EQ(t.GetComponent<engine::Rigidbody2D>()->Velocity(), Vec2(0, 0));
                    }},
        SpecialCase{
            "OneFiftyOneLetsItGo", 151,
            [](engine::GameObject& t) { t.AddComponent<engine::TargetJoint2D>(); },
            [](engine::GameObject& t) { EXPECT_FALSE(t.GetComponent<engine::TargetJoint2D>()->Enabled()); }},
        SpecialCase{"TwentySixMasksIt", 26,
                    [](engine::GameObject& t) { t.AddComponent<engine::SpriteRenderer>(); },
                    [](engine::GameObject& t) {
                        EXPECT_EQ(t.GetComponent<engine::SpriteRenderer>()->maskInteraction,
                                  engine::MaskInteraction::VisibleInsideMask);
                    }},
        SpecialCase{"OtherMapsLeaveIt", 12,
                    [](engine::GameObject& t) {
                        t.transform().SetRotation(40);
                        t.AddComponent<engine::SpriteRenderer>();
                    },
                    [](engine::GameObject& t) {
                        EXPECT_NEAR(t.transform().Rotation(), 40, 1e-4f);
                        EXPECT_EQ(t.GetComponent<engine::SpriteRenderer>()->maskInteraction,
                                  engine::MaskInteraction::None);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sensors, OnMapThreeADeletableHitFreezesTheErasables) {
    scene.map->no = 3;
    ObjectCheck* sensor = Sensor("Sensor", true);
    std::vector<engine::Rigidbody2D*> erasables;
    for (int i = 0; i < 2; ++i) {
        engine::Collider2D* part =
            Body("Erasable " + std::to_string(i), "Untagged", {2.f * static_cast<float>(i), 3});
        // The list takes the outer object with the rigidbody, not the piece, since the constraints
        // are set on that body.
        scene.map->ObjCanErase.emplace_back(&part->AttachedRigidbody()->gameObject());
        erasables.push_back(part->AttachedRigidbody());
    }
    // Only the body carries the deletable tag; the piece that hits is untagged, so the sensor must
    // look beyond the touching object.
    engine::Collider2D* holder = Body("Holder", "ObjectDel");
    scene.Frame();

    sensor->OnCollisionEnter2D(Hit(*holder));
    EXPECT_FALSE(sensor->active) << "a deletable object is no target";
    for (engine::Rigidbody2D* body : erasables)
        EXPECT_EQ(body->constraints, engine::RigidbodyConstraints2D::FreezeAll);
}

struct BumpCase {
    const char* name;
    bool judges;
    const char* tag;
    bool passesThrough;
};

class SensorBump : public Sensors, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(SensorBump, OnlyABumperLetsAFallingObjectThrough) {
    const BumpCase& c = GetParam();
    ObjectCheck* sensor = Sensor("Bumper", c.judges);
    engine::Collider2D* falling = Body("Crate", "Untagged");
    // The tag goes on the touching piece itself while its body stays untagged, unlike the targets
    // of the other sensor tests.
    falling->gameObject().SetTag(c.tag);
    sensor->OnCollisionEnter2D(Hit(*falling));
    // Turning the box into a trigger is what lets the object pass. It is checked without a frame
    // in between, so the switch must happen inside the handler.
    EXPECT_EQ(sensor->GetComponent<engine::BoxCollider2D>()->isTrigger, c.passesThrough);
    EXPECT_EQ(sensor->anim->CurrentStateName() == "Hit", c.passesThrough);
    EXPECT_FALSE(sensor->active);
    EXPECT_TRUE(scene.ui->playing);
}

// Passing through takes both a sensor that does not judge and the tag FallObj. The other two rows
// each drop one of these conditions.
INSTANTIATE_TEST_SUITE_P(Cases, SensorBump,
                         ::testing::Values(BumpCase{"FallingOnABumper", false, "FallObj", true},
                                           BumpCase{"FallingOnAJudgingSensor", true, "FallObj", false},
                                           BumpCase{"OtherOnABumper", false, "Untagged", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Held objects.
class HeldObject : public Sensors {
  protected:
    // Builds an object pinned by a static body with frozen constraints, so a release has to change
    // both. Without a body it tests that the release supplies one.
    ObjectMove* Held(bool withBody) {
        engine::GameObject* o = scene.world.CreateObject("Held", scene.level);
        o->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
        if (withBody) {
            auto* body = o->AddComponent<engine::Rigidbody2D>();
            body->SetBodyType(engine::BodyType::Static);
            body->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
        }
        return o->AddComponent<ObjectMove>();
    }
};

TEST_F(HeldObject, ItsHolderLeavingReleasesItOnce) {
    ObjectMove* held = Held(true);
    engine::Collider2D* holder = Body("Holder", "ObjectDel");
    engine::Collider2D* other = Body("Other", "ObjectTarget");
    auto* body = held->GetComponent<engine::Rigidbody2D>();

    // The wrong tag is tried first, while the object is still held; after a release the object
    // would ignore it whatever the tag.
    held->OnTriggerExit2D(*other);
    EXPECT_FALSE(held->active) << "only a deletable holder lets go";
    EXPECT_EQ(body->bodyType, engine::BodyType::Static);

    held->OnTriggerExit2D(*holder);
    EXPECT_FALSE(held->active) << "the tag is the leaving collider's own, not its body's";
    // Tagging the piece itself is the only change from the call before, so the release that
    // follows is due to this tag.
    holder->gameObject().SetTag("ObjectDel");
    held->OnTriggerExit2D(*holder);
    EXPECT_TRUE(held->active);
    EXPECT_EQ(body->bodyType, engine::BodyType::Dynamic);
    EXPECT_EQ(body->constraints, engine::RigidbodyConstraints2D::None);

    // Made static again so that a second release would show as a change back to Dynamic.
    body->SetBodyType(engine::BodyType::Static);
    held->OnTriggerExit2D(*holder);
    EXPECT_EQ(body->bodyType, engine::BodyType::Static) << "released once only";
    EXPECT_FALSE(scene.controller->drawnOne) << "a single-stroke map starts no countdown here";
}

TEST_F(HeldObject, OnMapThirtyOneItFallsUprightAndWithoutABodyItGetsOne) {
    // The same release as on map 12 leaves the rotation frozen here, where the other map ends with
    // no constraints.
    scene.map->no = 31;
    ObjectMove* held = Held(true);
    ObjectMove* bare = Held(false);
    engine::Collider2D* holder = Body("Holder", "Untagged");
    holder->gameObject().SetTag("ObjectDel");
    held->OnTriggerExit2D(*holder);
    // The same holder can release both objects, since the held state is kept in each ObjectMove
    // and not in the holder.
    bare->OnTriggerExit2D(*holder);
    EXPECT_EQ(held->GetComponent<engine::Rigidbody2D>()->constraints,
              engine::RigidbodyConstraints2D::FreezeRotation);
    auto* added = bare->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->bodyType, engine::BodyType::Dynamic);
}

TEST_F(HeldObject, OnAMultiStrokeMapTheReleaseStartsTheCountdown) {
    scene.map->CanDrawMultiply = true;
    ObjectMove* held = Held(true);
    engine::Collider2D* holder = Body("Holder", "Untagged");
    holder->gameObject().SetTag("ObjectDel");
    held->OnTriggerExit2D(*holder);
    EXPECT_TRUE(scene.controller->drawnOne);
    // The countdown starts at 5 seconds; the tolerance leaves room for a little time to have been
    // taken off already.
    EXPECT_NEAR(scene.controller->countdown, 5, 0.05f);
    // At 60 frames a second this is 330 frames, or 5.5 seconds, half a second more than the
    // countdown needs.
    scene.Frame(60 * 5 + 30);
    EXPECT_EQ(Ended(), Outcome::Win) << "surviving the countdown wins";
}

TEST_F(HeldObject, TheControllerForcesItOnce) {
    // Map 0 is set before ActiveCap, which picks the constraints by map number at the moment it
    // runs.
    scene.map->no = 0;
    ObjectMove* held = Held(true);
    auto* body = held->GetComponent<engine::Rigidbody2D>();
    held->ActiveCap();
    EXPECT_TRUE(held->ForceActive);
    EXPECT_TRUE(held->active);
    EXPECT_EQ(body->bodyType, engine::BodyType::Dynamic);
    EXPECT_EQ(body->constraints, engine::RigidbodyConstraints2D::FreezeRotation) << "map 0 keeps it upright";

    body->SetBodyType(engine::BodyType::Static);
    // ResetObject clears active but must leave ForceActive in place: that flag is what turns the
    // second ActiveCap into a no-op.
    held->ResetObject();
    held->ActiveCap();
    EXPECT_EQ(body->bodyType, engine::BodyType::Static) << "a forced object is not forced twice";
    EXPECT_FALSE(held->active);
}

// Push zones.
struct PushCase {
    const char* name;
    bool ownTag;     // the touching collider's object is tagged
    bool parentTag;  // its parent is
    bool pushed;
};

class PushZone : public Sensors, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushZone, ATargetEnteringGetsTheZonesSidewaysSpeed) {
    const PushCase& c = GetParam();
    Pushing* zone = scene.world.CreateObject("Wind", scene.level)->AddComponent<Pushing>();
    // Negative, so the push goes left, against the ball's own motion to the right.
    zone->force = -3;
    // Body tags the outer object, the parent in this table; the next line tags the piece. This
    // lets the two places be tested one at a time.
    engine::Collider2D* piece = Body("Ball", c.parentTag ? "ObjectTarget" : "Untagged");
    if (c.ownTag) piece->gameObject().SetTag("ObjectTarget");
    engine::Rigidbody2D* body = piece->AttachedRigidbody();
    scene.Frame();
    // Set after the frame, so no physics step comes between this speed and the check.
    body->SetVelocity({1, 2});

    zone->OnTriggerEnter2D(*piece);
    // The zone replaces the sideways speed and keeps the vertical one: (1, 2) becomes (-3, 2).
    // Adding the force would have given -2.
    EXPECT_EQ(body->Velocity(), c.pushed ? Vec2(-3, 2) : Vec2(1, 2));
}

// A tag in either place is enough for the push. The last row shows that an untagged object keeps
// its speed.
INSTANTIATE_TEST_SUITE_P(Cases, PushZone,
                         ::testing::Values(PushCase{"TaggedPiece", true, false, true},
                                           PushCase{"PieceOfATaggedParent", false, true, true},
                                           PushCase{"Untagged", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace erase_test
