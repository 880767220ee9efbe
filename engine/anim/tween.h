#pragma once
// A handle to one running tween, returned by the TweenRunner's Tween*
// calls so they can be set up in one chain:
//
//   TweenScale(*popup, Vec3::One(), 0.5f).SetEase(Ease::OutBack).OnComplete([&] { ShowButtons(); });
//
// Handles are small values: copy them freely, but not past the world whose
// runner made them. Once the tween has completed or been killed, the handle
// reads inactive and every call on it does nothing.
#include <cstdint>
#include <functional>

#include "engine/anim/ease.h"

namespace engine {

class TweenRunner;

class Tween {
  public:
    Tween() = default;

    // Runs once, after the frame that wrote the end value. Not run when the
    // tween is killed or its owner destroyed. Replaces an earlier callback.
    Tween& OnComplete(std::function<void()> fn);
    Tween& SetEase(Ease ease);
    // Seconds after the call that made it before the tween starts; the start
    // value is read then, so a delayed tween follows on from wherever an
    // earlier one left the value.
    Tween& SetDelay(float seconds);
    // Stops where it is; no completion callback.
    void Kill();
    // True from the call that made it until it completes or is killed.
    bool IsActive() const;

  private:
    friend class TweenRunner;
    Tween(TweenRunner* runner, uint32_t slot, uint32_t generation)
        : runner(runner), slot(slot), generation(generation) {}

    TweenRunner* runner = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;
};

}  // namespace engine
