#pragma once
// The device's vibrator. On a desktop the nearest thing is a game
// controller's rumble; every pulse is also recorded and logged, so tests and
// headless runs can see what would have buzzed.
#include <cstdint>
#include <vector>

#include "engine/window/gamepad_rumble.h"

namespace engine {
class World;
}

namespace platform {

struct VibrationPulse {
    double time = 0;  // the run's clock
    int64_t milliseconds = 0;
    bool rumbled = false;  // a controller took it
};

class VibratorService {
  public:
    explicit VibratorService(engine::World& world);
    VibratorService(const VibratorService&) = delete;
    VibratorService& operator=(const VibratorService&) = delete;

    // A one-shot vibration. A length of 0 or less is ignored (and logged).
    void Vibrate(int64_t milliseconds);

    const std::vector<VibrationPulse>& Pulses() const { return pulses; }
    void ClearPulses() { pulses.clear(); }

  private:
    engine::World& world;
    engine::GamepadRumble rumble;
    std::vector<VibrationPulse> pulses;
};

}  // namespace platform
