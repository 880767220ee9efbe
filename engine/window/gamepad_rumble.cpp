/*
 * Opens a game controller on demand and rumbles it; each Rumble first asks Controller() for a
 * handle that is still attached.
 */
#include "engine/window/gamepad_rumble.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <limits>

namespace engine {

GamepadRumble::~GamepadRumble() {
    // Once SDL's controller part is down, the handle must not be passed to it.
    if (controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
}

void* GamepadRumble::Controller() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        controller = nullptr;  // SDL was shut down: the old handle is gone with it
        return nullptr;
    }
    auto* c = static_cast<SDL_GameController*>(controller);
    if (c && !SDL_GameControllerGetAttached(c)) {
        SDL_GameControllerClose(c);
        c = nullptr;
    }
    // Skipped while the current controller is still attached.
    for (int i = 0; i < SDL_NumJoysticks() && !c; ++i)
        if (SDL_IsGameController(i)) c = SDL_GameControllerOpen(i);
    controller = c;
    return controller;
}

bool GamepadRumble::Rumble(int64_t milliseconds) {
    auto* c = static_cast<SDL_GameController*>(Controller());
    if (!c) return false;
    auto duration =
        static_cast<Uint32>(std::clamp<int64_t>(milliseconds, 0, std::numeric_limits<Uint32>::max()));
    return SDL_GameControllerRumble(c, 0xFFFF, 0xFFFF, duration) == 0;
}

}  // namespace engine
