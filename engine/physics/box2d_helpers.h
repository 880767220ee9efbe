#pragma once
// Engine values to Box2D's and back, and small things done on Box2D's
// types. Internal to the physics library.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <limits>

#include "engine/core/math.h"

namespace engine {

class Collider2D;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Every fixture the engine makes carries its collider.
inline Collider2D* ColliderOf(const b2Fixture* fixture) {
    return fixture ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer)
                   : nullptr;
}

// The rigid part of an object's world pose (bodies do not scale).
inline Affine2 PoseMatrix(Vec2 position, float degrees) { return Affine2::Trs(position, degrees, {1, 1}); }

// Box2D leaves sleeping bodies asleep when what they rest on vanishes or
// moves; they would hang in the air. Wakes the bodies touching the fixtures
// of `collider` on `body` (all of body's fixtures when collider is null).
inline void WakeTouching(b2Body& body, const Collider2D* collider = nullptr) {
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next) {
        b2Contact* c = edge->contact;
        if (collider && ColliderOf(c->GetFixtureA()) != collider && ColliderOf(c->GetFixtureB()) != collider)
            continue;
        edge->other->SetAwake(true);
    }
}

// Distance from a world point to the fixture's shape, 0 inside it.
inline float FixtureDistance(const b2Fixture& fixture, Vec2 point) {
    const b2Shape* shape = fixture.GetShape();
    b2Vec2 p = ToB2(point);
    b2DistanceInput input;
    input.proxyA.Set(shape, 0);
    input.proxyB.Set(&p, 1, 0.0f);
    input.transformA = fixture.GetBody()->GetTransform();
    input.transformB.SetIdentity();
    // Polygons carry a thin skin for contact stability; the query measures
    // to the polygon itself and to a circle's rim.
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    float d = output.distance;
    if (shape->GetType() == b2Shape::e_circle) d = std::max(0.0f, d - shape->m_radius);
    return d;
}

}  // namespace engine
