#pragma once
// The phone's vibrator, class-wide: callers ask for a one-shot vibration of
// some milliseconds. It checks no setting; callers do. The world is the one
// the caller lives in: the vibrator is one of its platform services.
#include <cstdint>

namespace engine {
class World;
}

namespace Vexlor::Scripts {

class Vibrator {
  public:
    Vibrator() = delete;
    static void Vibrate(engine::World& world, int64_t miliseconds);
};

}  // namespace Vexlor::Scripts
