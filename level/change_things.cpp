#include "level/change_things.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/polygon_collider_2d.h"

void ChangeThings::ChangeV3() {
    // Destroys go at the end of the frame, as every destroy does here; the
    // colliders stop being found at once.
    for (auto* collider : gameObject().GetComponentsInChildren<engine::PolygonCollider2D>(true))
        world().Destroy(collider);
}
