/*
 * Lets a held object fall, either when a deletable piece leaves its trigger or when the controller
 * forces it through ActiveCap. Both paths mark it active and hand its body to Release, with the
 * map's rules deciding whether it may rotate.
 */
#include "level/object_move.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/map_rules.h"
#include "level/tag_rules.h"

namespace {

// Static then dynamic, so the body wakes up where it stands even when it was
// dynamic already.
void Release(engine::GameObject& object, bool freezeRotation) {
    auto* body = object.GetComponent<engine::Rigidbody2D>();
    if (!body) {
        object.AddComponent<engine::Rigidbody2D>();
        return;
    }
    body->SetConstraints(freezeRotation ? engine::RigidbodyConstraints2D::FreezeRotation
                                        : engine::RigidbodyConstraints2D::None);
    body->SetBodyType(engine::BodyType::Static);
    body->SetBodyType(engine::BodyType::Dynamic);
}

}  // namespace

void ObjectMove::OnTriggerExit2D(engine::Collider2D& other) {
    // Only the first deletable piece to leave releases the object; later exits find active set.
    if (active || !other.gameObject().CompareTag(tags::kDeletable)) return;
    active = true;
    Map* played = PlayedMap();
    Release(gameObject(), played && RulesOf(played->no).moveUprightOnRelease);
    MapController* controller = MapController::map.Get();
    // Several objects may be released in one stroke, but CheckEndGame returns at once if its
    // countdown has already been started.
    if (controller && played && played->CanDrawMultiply) StartSequence(controller->CheckEndGame());
}

void ObjectMove::ActiveCap() {
    // Tests ForceActive rather than active, so an object its holder already released can still be
    // forced once.
    if (ForceActive) return;
    ForceActive = true;
    active = true;
    Map* played = PlayedMap();
    Release(gameObject(), played && RulesOf(played->no).moveUprightWhenForced);
}
