#pragma once
// What OnCollisionEnter2D is told about a new contact, seen from the side of
// the component receiving it.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;

struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this side's collider
    Rigidbody2D* rigidbody = nullptr;     // the other collider's rigidbody; null for a plain static collider
    GameObject* gameObject = nullptr;     // the other collider's object
    // The other body's velocity minus this one's as they met: a ball landing
    // on the ground reads an upward relative velocity.
    Vec2 relativeVelocity;
    // World points where the shapes touch (one or two).
    std::vector<Vec2> contacts;
    // Unit normal pointing from the other collider towards this one.
    Vec2 normal;
};

}  // namespace engine
