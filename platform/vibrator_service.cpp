/*
 * Plays a vibration as the rumble of a game controller and records each accepted pulse, whether or
 * not a controller took it. The handle is looked up again on every vibration, so controllers that
 * come and go between calls are noticed.
 */
#include "platform/vibrator_service.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace platform {

VibratorService::VibratorService(engine::World& world) : world(world) {}

VibratorService::~VibratorService() {
    // Closing is only valid while SDL's controller subsystem is still up; after its shutdown the
    // handle is no longer usable.
    if (controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(controller);
}

SDL_GameController* VibratorService::Controller() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        controller = nullptr;  // SDL was shut down: the old handle is gone with it
        return nullptr;
    }
    // An unplugged controller is closed and the search below runs in the same call, so another one
    // can take over at once.
    if (controller && !SDL_GameControllerGetAttached(controller)) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    if (!controller)
        for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i)
            if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
    return controller;
}

void VibratorService::Vibrate(int64_t milliseconds) {
    if (milliseconds <= 0) {
        engine::log::Warning("vibrator: ignored a vibration of {} ms", milliseconds);
        return;
    }
    VibrationPulse pulse{world.clock().Time(), milliseconds, false};
    if (SDL_GameController* c = Controller()) {
        // SDL takes a 32-bit length. Without the limit, 4294967296 ms would wrap to 0; the
        // recorded pulse keeps the full number.
        auto duration =
            static_cast<Uint32>(std::min<int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
        // SDL returns 0 on success, so a controller that can't rumble leaves the pulse recorded
        // with rumbled false.
        pulse.rumbled = SDL_GameControllerRumble(c, 0xFFFF, 0xFFFF, duration) == 0;
    }
    pulses.push_back(pulse);
    engine::log::Info("vibrator: {} ms{}", milliseconds, pulse.rumbled ? " (controller rumble)" : "");
}

}  // namespace platform
