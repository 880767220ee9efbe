/*
 * Sets a target's horizontal velocity to force as it enters, the sign giving the direction, and
 * keeps its vertical speed; the tag may sit on the object or its parent.
 */
#include "level/pushing.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "level/tag_rules.h"

void Pushing::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& o = other.gameObject();
    const bool target = o.CompareTag(tags::kTarget) || (o.Parent() && o.Parent()->CompareTag(tags::kTarget));
    if (!target) return;
    auto* body = o.GetComponentInParent<engine::Rigidbody2D>();
    if (!body) return;
    body->SetVelocity({force, body->Velocity().y});
}
