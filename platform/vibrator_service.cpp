/*
 * Turns each vibration request into a controller rumble attempt and a record stamped with world
 * time.
 */
#include "platform/vibrator_service.h"

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace platform {

VibratorService::VibratorService(engine::World& world) : world(world) {}

void VibratorService::Vibrate(int64_t milliseconds) {
    if (milliseconds <= 0) {
        engine::log::Warning("vibrator: ignored a vibration of {} ms", milliseconds);
        return;
    }
    VibrationPulse pulse{world.clock().Time(), milliseconds, false};
    // The pulse is stored whether or not a controller took it, with the outcome kept in rumbled.
    pulse.rumbled = rumble.Rumble(milliseconds);
    pulses.push_back(pulse);
    engine::log::Info("vibrator: {} ms{}", milliseconds, pulse.rumbled ? " (controller rumble)" : "");
}

}  // namespace platform
