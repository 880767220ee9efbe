/*
 * Finds the nearest collider in two stages: Box2D's tree names the fixtures near a square around
 * the point, then Search measures each one and keeps the best. Moved transforms must be synced
 * beforehand.
 */
#include "level/stroke_probe.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/box2d_helpers.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"

namespace {

// Every fixture the engine makes carries its collider as user data.
engine::Collider2D* ColliderOf(const b2Fixture& fixture) {
    return reinterpret_cast<engine::Collider2D*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
}

struct Search final : b2QueryCallback {
    b2Vec2 point;
    float radius;
    uint32_t layers;
    engine::Collider2D* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();

    // Returns true in every case, because false would end Box2D's query before nearer fixtures
    // were seen.
    bool ReportFixture(b2Fixture* fixture) override {
        engine::Collider2D* c = ColliderOf(*fixture);
        if (!c || !c->IsActiveAndEnabled()) return true;
        const int layer = c->gameObject().Layer();
        if (layer < 0 || layer >= engine::kLayerCount || !((layers >> layer) & 1u)) return true;
        const float d = engine::FixtureDistance(*fixture, engine::Vec2{point.x, point.y});
        if (!(d <= radius)) return true;
        // The tree reports fixtures in no useful order, so equal distances are settled by the
        // lower Id.
        if (!best || d < bestDistance || (d == bestDistance && c->Id() < best->Id())) {
            best = c;
            bestDistance = d;
        }
        return true;
    }
};

}  // namespace

engine::Collider2D* NearestCollider(engine::PhysicsWorld& physics, engine::Vec2 point, float radius, uint32_t layers) {
    // Written as a negation so that a NaN radius fails too; a radius of zero is allowed.
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    Search search;
    search.point = {point.x, point.y};
    search.radius = radius;
    search.layers = layers;
    b2AABB box;
    box.lowerBound = {point.x - radius, point.y - radius};
    box.upperBound = {point.x + radius, point.y + radius};
    // The square is only a first sieve: with radius 0.15, a shape 0.14 right and 0.14 up is
    // reported, but at 0.198 away Search drops it.
    physics.Box2D().QueryAABB(&search, box);
    return search.best;
}
