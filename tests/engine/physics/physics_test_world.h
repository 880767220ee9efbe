/*
 * Gives physics tests a fixture that owns a world with the physics subsystem added, helpers that
 * place walls, crates and balls in it, and a component that logs contacts. A test builds its
 * objects, attaches a log where it wants to listen, advances the world by a number of fixed steps
 * and then reads the log or the bodies. Time moves through whole world frames, so the rest of the
 * frame runs along with the physics.
 */
#pragma once
// A world with physics and the few things every physics test builds in it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine::testing {

// Remembers every contact callback its object hears, and may act on them.
struct ContactLog : Component {
    std::vector<std::string> events;  // "enter:<other object>", "exit:<other object>", "hit:<other object>"
    // Filled in step with the "hit:" entries of events: the nth of those belongs to hits[n],
    // counting from zero.
    std::vector<Collision2D> hits;
    // Both hooks are optional, and an empty one is skipped. They run after the event has been
    // recorded, so a hook that counts events already finds its own.
    std::function<void(Collider2D&)> onTriggerEnter;
    std::function<void(const Collision2D&)> onCollision;

    void OnTriggerEnter2D(Collider2D& other) override {
        events.push_back("enter:" + other.gameObject().Name());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        events.push_back("exit:" + other.gameObject().Name());
    }
    void OnCollisionEnter2D(const Collision2D& collision) override {
        events.push_back("hit:" + collision.gameObject->Name());
        hits.push_back(collision);
        if (onCollision) onCollision(collision);
    }
    // Matches the whole string, so "hit:Wall" does not count "hit:Wall2".
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    // A derived fixture can pass its own settings, such as ignored layer pairs, to the subsystem.
    explicit PhysicsTest(PhysicsSettings settings = {})
        : physics(world.AddSubsystem<PhysicsWorld>(settings)) {}

    // Runs whole frames until `steps` more physics steps have run.
    void Steps(int steps) {
        // The target is a step count, not a frame count, since a frame need not run exactly one
        // step. Asking for 0 steps runs no frame.
        uint64_t target = world.clock().FixedStepCount() + static_cast<uint64_t>(steps);
        while (world.clock().FixedStepCount() < target) world.Frame();
    }
    // Takes a fixed step of 0.02 s, so 0.5 s becomes 25 steps. Rounding keeps a quotient that
    // lands just below a whole number from losing a step.
    void Seconds(double seconds) { Steps(static_cast<int>(std::lround(seconds / 0.02))); }

    GameObject* Object(const std::string& name, Vec2 position, GameObject* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent);
        o->transform().SetPosition({position, 0});
        return o;
    }
    // A static box: a collider without a rigidbody.
    BoxCollider2D* Wall(const std::string& name, Vec2 position, Vec2 size) {
        auto* box = Object(name, position)->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        return box;
    }
    Rigidbody2D* Crate(const std::string& name, Vec2 position, Vec2 size = {1, 1}) {
        GameObject* o = Object(name, position);
        auto* rb = o->AddComponent<Rigidbody2D>();
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return rb;
    }
    // The default radius of 0.5 makes a ball as wide as the default 1 by 1 crate.
    Rigidbody2D* Ball(const std::string& name, Vec2 position, float radius = 0.5f) {
        GameObject* o = Object(name, position);
        auto* rb = o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return rb;
    }

    // Must stay declared before physics: members are initialised in this order, and the
    // constructor takes physics from world.
    World world;
    PhysicsWorld& physics;
};

}  // namespace engine::testing
