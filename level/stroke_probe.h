#pragma once
// The overlap query of the erase tool's probes, without the physics world's
// per-query catch-up of moved transforms. A stroke probes two or three times
// for every mask it lays, and nothing it probes moves while it lays them, so
// the tool brings the physics up to date once (PhysicsWorld::SyncTransforms)
// and then asks this. Same answer as PhysicsWorld::OverlapCircle: the
// collider of an enabled component on an active object whose layer is in
// layers and whose shape lies within radius of point; the nearest of
// several, the first enabled of equally near ones; null for none.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {
class Collider2D;
class PhysicsWorld;
}  // namespace engine

engine::Collider2D* NearestCollider(engine::PhysicsWorld& physics, engine::Vec2 point, float radius, uint32_t layers);
