/*
 * When a collider enters, works out which object it stands for and, if that is tagged deletable or
 * target, switches on the current map's marker and sets the controller's erasedSth.
 */
#include "engine/core/game_object.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/physics/collider_2d.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/scratch.h"
#include "level/tag_rules.h"

void extraErase::OnTriggerEnter2D(engine::Collider2D& other) {
    MapController* controller = map ? map.Get() : MapController::map.Get();
    if (!controller) return;
    // A cut piece answers for the destructible sprite it belongs to.
    const engine::GameObject* owner = &other.gameObject();
    if (const engine::DestructibleSprite* sprite = engine::DestructibleSpriteOf(other))
        owner = &sprite->gameObject();
    const bool meant = owner->CompareTag(tags::kDeletable) || owner->CompareTag(tags::kTarget);

    Map* played = controller->curMap.Get();
    if (played && meant)
        if (engine::GameObject* marker = played->objCheckErased.Get(); marker && !marker->ActiveSelf())
            marker->SetActive(true);
    // Comes after the marker step, so a marker can still be switched on once erasedSth is set.
    if (controller->erasedSth) return;
    if (meant) controller->erasedSth = true;
}
