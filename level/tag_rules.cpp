/*
 * Looks up tags and the current map on behalf of level objects, keeping no state of its own.
 */
#include "level/tag_rules.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "level/map.h"
#include "level/map_controller.h"

bool BelongsToTagged(const engine::Collider2D& collider, std::string_view tag) {
    const engine::GameObject& own = collider.gameObject();
    if (const auto* body = own.GetComponentInParent<engine::Rigidbody2D>())
        if (body->gameObject().CompareTag(tag)) return true;
    // Also reached when a body was found without the tag, so an untagged body does not hide the
    // collider's own tag.
    return own.CompareTag(tag);
}

Map* PlayedMap() {
    MapController* controller = MapController::map.Get();
    return controller ? controller->curMap.Get() : nullptr;
}
