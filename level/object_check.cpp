/*
 * Turns physics contacts into level outcomes. A collision or trigger with a target marks the
 * sensor active, then either wins a multi-stroke map directly or asks the controller's CheckDone
 * to judge, unless the map leaves that to the countdown. The active flag makes a sensor fire once
 * until ResetObject clears it, and the controller reads the same flag when it looks for fired lose
 * sensors and unreached goals. Sensors that do not check for win or lose act as bumpers on
 * collision.
 */
#include "level/object_check.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/target_joint_2d.h"
#include "engine/render/mask_interaction.h"
#include "engine/render/sprite_renderer.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/map_rules.h"
#include "level/tag_rules.h"

// The flag has to be set before the controller judges, because CheckDone and the countdown read it
// from the sensors.
void ObjectCheck::Fire() {
    active = true;
    if (engine::Animator* animator = anim.Get()) animator->SetTrigger("Active");
}

void ObjectCheck::ThrowBreakingObjects() {
    engine::Random& random = world().random();
    for (const auto& object : breakingObjs) {
        engine::GameObject* o = object.Get();
        if (!o) continue;
        auto* body = o->GetComponent<engine::Rigidbody2D>();
        if (!body) continue;
        // Made dynamic first, since a static body does not respond to forces.
        body->SetBodyType(engine::BodyType::Dynamic);
        // Sideways either way, never downwards; x before y.
        const int a = random.Range(-5, 5);
        const int b = random.Range(0, 5);
        // Draws of -3 and 2 give a force of (-300, 200): to the left and upwards.
        body->AddForce({static_cast<float>(a * 100), static_cast<float>(b * 100)});
    }
}

void ObjectCheck::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.collider || !collision.gameObject) return;
    const engine::Collider2D& other = *collision.collider;
    engine::GameObject& o = *collision.gameObject;

    if (!checkWinLoseObj) {
        if (!o.CompareTag(tags::kFalling)) return;
        if (engine::Animator* animator = anim.Get()) animator->Play("Hit");
        // A bumper: the falling object bounces it and goes on through.
        if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetIsTrigger(true);
        return;
    }
    if (active) return;

    MapController* controller = MapController::map.Get();
    Map* played = PlayedMap();
    if (BelongsToTagged(other, tags::kTarget)) {
        Fire();
        if (controller && played) {
            if (played->CanDrawMultiply) {
                controller->WinLevel();
            } else if (!RulesOf(played->no).countdownJudges) {
                // The target is stopped before CheckDone, which may end the level on the spot.
                if (RulesOf(played->no).stopsTarget)
                    if (auto* body = o.GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, 0});
                controller->CheckDone();
            }
        }
        ThrowBreakingObjects();
    }
    // The level may have ended above; the erasables only stop moving.
    played = PlayedMap();
    if (played && RulesOf(played->no).freezesErasablesOnHit && BelongsToTagged(other, tags::kDeletable)) {
        for (const auto& object : played->ObjCanErase)
            if (engine::GameObject* e = object.Get())
                if (auto* body = e->GetComponent<engine::Rigidbody2D>())
                    body->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
    }
}

void ObjectCheck::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!BelongsToTagged(other, tags::kTarget)) return;
    MapController* controller = MapController::map.Get();
    Map* played = PlayedMap();
    const bool multiStroke = played && played->CanDrawMultiply;
    // Without a played map the lookup uses -1 and yields the defaults, so the rule tests below
    // need no null check.
    const MapRules& rules = RulesOf(played ? played->no : -1);
    engine::GameObject& target = other.gameObject();

    if (checkWinLoseObj && !active) {
        Fire();
        if (controller && played) {
            if (multiStroke) {
                controller->WinLevel();
            } else if (!rules.countdownJudges) {
                // The rule changes to the target come before CheckDone so that they are in place
                // when the outcome starts.
                if (rules.freezesErasablesOnHit) target.transform().SetRotation(0);
                if (rules.stopsTarget)
                    if (auto* body = target.GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, 0});
                if (rules.releasesTarget)
                    if (auto* joint = target.GetComponent<engine::TargetJoint2D>()) joint->SetEnabled(false);
                controller->CheckDone();
            }
        }
    }
    // Outside the firing block on purpose of reach: a target that enters a sensor already active,
    // or one that does not judge, is masked as well.
    if (multiStroke || rules.masksTarget)
        if (auto* sprite = target.GetComponent<engine::SpriteRenderer>())
            sprite->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
}
