/*
 * Awake claims the hub's keeper slot and keeps the object across loads, or destroys it when
 * another keeper holds the slot.
 */
#include "progress/not_destroy_on_load.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "progress/progress_hub.h"

NotDestroyOnLoad* NotDestroyOnLoad::d(const engine::World& world) {
    const ProgressHub* hub = world.GetSubsystem<ProgressHub>();
    return hub ? hub->keeper.Get() : nullptr;
}

void NotDestroyOnLoad::Awake() {
    ProgressHub* hub = world().GetSubsystem<ProgressHub>();
    if (!hub) {
        engine::log::Error(
            "NotDestroyOnLoad: {} has no ProgressHub in its world; it is kept but cannot tell copies apart",
            DescribeForLog());
    } else if (hub->keeper && hub->keeper.Get() != this) {
        world().Destroy(&gameObject());
        // Returning here leaves the first keeper in the slot and skips DontDestroyOnLoad for the
        // copy.
        return;
    } else {
        hub->keeper = this;
    }
    world().DontDestroyOnLoad(&gameObject());
}
