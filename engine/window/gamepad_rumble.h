#pragma once
// A game controller's rumble: the desktop's nearest thing to a phone's
// vibrator. Holds on to the first attached controller and finds another
// when it is unplugged.
#include <cstdint>

namespace engine {

class GamepadRumble {
  public:
    GamepadRumble() = default;
    ~GamepadRumble();
    GamepadRumble(const GamepadRumble&) = delete;
    GamepadRumble& operator=(const GamepadRumble&) = delete;

    // Both motors at full strength for `milliseconds`. False when no
    // controller took it (none attached, or SDL's controllers are not up).
    bool Rumble(int64_t milliseconds);

  private:
    void* Controller();

    void* controller = nullptr;  // SDL_GameController
};

}  // namespace engine
