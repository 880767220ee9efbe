/*
 * Builds the small scenes the destructible tests run in and moves their time forward. Slabs,
 * balls, pins and stamps are objects made in the fixture's one world, which the tests then advance
 * by frames until enough physics steps have passed. Cut pieces are found again by name, since a
 * test holds no pointer to a new one.
 */
#include "destructible_fixture.h"

#include "engine/physics/circle_collider_2d.h"

namespace engine::test {

std::string Data(const std::string& file) { return std::string(DESTRUCTIBLE_TEST_DATA) + "/" + file; }

// The reference is bound to a subsystem of `world`, so `world` has to stay declared before
// `physics`.
DestructibleTest::DestructibleTest() : physics(world.AddSubsystem<PhysicsWorld>()) {}

DestructibleSprite* DestructibleTest::Slab(const std::string& name, Vec2 position, int width, int height,
                                           BodyType body, float resolution, bool splitter) {
    GameObject* o = world.CreateObject(name);
    o->transform().SetPosition({position, 0});
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetBodyType(body);
    auto* sprite = o->AddComponent<DestructibleSprite>();
    // The offset is minus half the size in units: 300 x 40 pixels at 100 per unit gives (-1.5,
    // -0.2).
    sprite->SetAlpha(AlphaBitmap(width, height, 255), resolution,
                     Vec2{-static_cast<float>(width), -static_cast<float>(height)} / (2 * resolution));
    o->AddComponent<DestructibleCollider>();
    if (splitter) o->AddComponent<DestructibleSplitter>();
    return sprite;
}

Fixture* DestructibleTest::Pin(DestructibleSprite& sprite, Vec2 worldPoint) {
    GameObject* o = world.CreateObject("Pin", &sprite.gameObject());
    // Set after parenting and as a world position, so the pin lands on the point wherever the
    // sprite's object is.
    o->transform().SetPosition({worldPoint, 0});
    return o->AddComponent<Fixture>();
}

Rigidbody2D* DestructibleTest::Ball(const std::string& name, Vec2 position, float radius) {
    GameObject* o = world.CreateObject(name);
    o->transform().SetPosition({position, 0});
    auto* rb = o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return rb;
}

RepeatStamp* DestructibleTest::Stamp(float radius) {
    auto* stamp = world.CreateObject("Stamp")->AddComponent<RepeatStamp>();
    stamp->radius = radius;
    return stamp;
}

void DestructibleTest::Steps(int steps) {
    // Counted in physics steps because a frame need not run exactly one.
    const uint64_t target = world.clock().FixedStepCount() + static_cast<uint64_t>(steps);
    while (world.clock().FixedStepCount() < target) world.Frame();
}

std::vector<DestructibleSprite*> DestructibleTest::Pieces(const std::string& name) const {
    std::vector<DestructibleSprite*> out;
    for (GameObject* root : world.Roots())
        for (DestructibleSprite* s : root->GetComponentsInChildren<DestructibleSprite>(true))
            if (s->gameObject().Name() == name && !s->gameObject().DestroyPending()) out.push_back(s);
    return out;
}

}  // namespace engine::test
