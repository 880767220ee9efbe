/*
 * Passes a one-shot vibration to the platform services of the caller's world, or drops it with a
 * warning when that world has none.
 */
#include "sdk/services/vibrator.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/services.h"

namespace Vexlor::Scripts {

void Vibrator::Vibrate(engine::World& world, int64_t miliseconds) {
    auto* services = world.GetSubsystem<platform::Services>();
    if (!services) {
        engine::log::Warning("Vibrator: no platform services; a vibration of {} ms is dropped", miliseconds);
        return;
    }
    services->vibrator().Vibrate(miliseconds);
}

}  // namespace Vexlor::Scripts
