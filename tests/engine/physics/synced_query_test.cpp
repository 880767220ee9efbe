// The query without the catch-up gives the query's own answer once the
// world is caught up, and sees a moved transform only after the next catch-up.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace {

using engine::Vec2;

// Compares the two queries over a grid of 29 by 21 points, with 4 radii and 6 layer masks: 14,616
// comparisons. The scene mixes shapes, a tie, a trigger, a rotated body and colliders that are
// switched off, so a difference in handling one of them shows up as a mismatch.
TEST(SyncedQuery, AnswersAsTheOverlapQueryEverywhereOnceCaughtUp) {
    engine::World world;
    auto& physics = world.AddSubsystem<engine::PhysicsWorld>();
    // Sets layer and position before the caller adds a collider to the returned object.
    auto place = [&](const std::string& name, int layer, Vec2 at) {
        engine::GameObject* o = world.CreateObject(name);
        o->SetLayer(layer);
        o->transform().SetPosition({at, 0});
        return o;
    };
    place("Drawing", 8, {0, 0})->AddComponent<engine::BoxCollider2D>()->SetSize({3, 2});
    // Exactly over the first: equally near inside, so the first enabled wins.
    place("Twin", 8, {0, 0})->AddComponent<engine::BoxCollider2D>()->SetSize({3, 2});
    place("NoMask", 9, {1, 0.5f})->AddComponent<engine::CircleCollider2D>()->SetRadius(0.4f);
    auto* trigger = place("Area", 10, {-1, -1})->AddComponent<engine::BoxCollider2D>();
    trigger->SetSize({2, 2});
    trigger->SetIsTrigger(true);
    place("Bent", 8, {2, -1})
        ->AddComponent<engine::PolygonCollider2D>()
        ->SetPath(0, {{-1, -1}, {1, -1}, {1, 1}, {0.5f, 1}, {0.5f, 0}, {-1, 0}});
    engine::GameObject* body = place("Body", 11, {-2, 1.5f});
    // Without gravity the body is not pulled away from its place when the frame below runs
    // physics.
    body->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    body->transform().SetRotation(30);
    body->AddComponent<engine::BoxCollider2D>()->SetSize({1, 0.5f});
    place("Off", 8, {0.5f, 0.5f})->AddComponent<engine::BoxCollider2D>()->SetEnabled(false);
    // Hidden through its object, whereas "Off" above has just its collider disabled; the two ways
    // of being out of the scene are both covered.
    place("Hidden", 9, {-0.5f, 0.5f})->AddComponent<engine::CircleCollider2D>();
    world.Find("Hidden")->SetActive(false);
    world.Frame();
    // The synced query does not catch up by itself, so this has to come after the last change to
    // the scene. Nothing moves during the loops.
    physics.SyncTransforms();

    int found = 0;
    // A mask has one bit per layer, so 1u << 8 selects layer 8 alone. Radius 0 asks about a single
    // point. The 0.25 steps are exact in binary, so the loops do reach their end values.
    for (uint32_t layers : {1u << 8, 1u << 9, (1u << 8) | (1u << 9), 1u << 10, 1u << 11, engine::kAllLayers})
        for (float radius : {0.f, 0.025f, 0.15f, 0.6f})
            for (float x = -3.5f; x <= 3.5f; x += 0.25f)
                for (float y = -2.5f; y <= 2.5f; y += 0.25f) {
                    engine::Collider2D* expected = physics.OverlapCircle({x, y}, radius, layers);
                    engine::Collider2D* got = physics.OverlapCircleSynced({x, y}, radius, layers);
                    // Counts real hits, since two queries that both found nothing everywhere would
                    // agree as well.
                    found += expected != nullptr;
                    // Compares pointers, so the same collider must win, including between
                    // "Drawing" and "Twin", which cover the same area.
                    ASSERT_EQ(got, expected)
                        << "at (" << x << ", " << y << ") radius " << radius << " layers " << layers;
                }
    EXPECT_GT(found, 1000) << "the scene is mostly covered";
    // A negative radius finds nothing, even at a point that lies inside "Drawing".
    EXPECT_EQ(physics.OverlapCircleSynced({0, 0}, -1, engine::kAllLayers), nullptr);
}

TEST(SyncedQuery, AMovedTransformIsSeenAfterTheNextCatchUp) {
    // The contract the erase tool keeps: it catches up once, then asks.
    engine::World world;
    auto& physics = world.AddSubsystem<engine::PhysicsWorld>();
    engine::GameObject* o = world.CreateObject("Drawing");
    o->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    world.Frame();
    physics.SyncTransforms();
    ASSERT_NE(physics.OverlapCircleSynced({0, 0}, 0), nullptr);
    // The box is 1 wide, so its old place around x = 0 and its new one around x = 5 do not
    // overlap, and one query point can tell them apart.
    o->transform().SetPosition({5, 0, 0});
    EXPECT_NE(physics.OverlapCircleSynced({0, 0}, 0), nullptr) << "not caught up yet";
    physics.SyncTransforms();
    // Both places are asked: the collider must have left the old one as well as arrived at the
    // new.
    EXPECT_EQ(physics.OverlapCircleSynced({0, 0}, 0), nullptr);
    EXPECT_NE(physics.OverlapCircleSynced({5, 0}, 0), nullptr);
}

}  // namespace
