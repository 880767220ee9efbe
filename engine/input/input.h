#pragma once
// What the game knows about the primary pointer in the current frame.
//
// Events reach the game through Inject, from whatever produces them (the
// window's mouse and touch events, a scripted run). They take effect together
// at the start of the next frame, in the order they were injected, and the
// edge flags then hold for that whole frame and clear at the start of the
// next. So a press and a release that both arrive between two frames are both
// seen: PointerDown() and PointerUp() are true and PointerHeld() is false, and
// a quick tap is never lost to the frame rate. A press while already held, or
// a release while not held, moves the pointer but raises no edge.
#include <mutex>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/input/pointer_event.h"

namespace engine {

class Input final : public Subsystem {
  public:
    // The screen the game's layouts and scripts are drawn for.
    static constexpr Vec2 kReferenceSize{1080, 1920};

    // Safe from any thread.
    void Inject(PointerEvent event);

    bool PointerDown() const { return down; }
    bool PointerUp() const { return up; }
    bool PointerHeld() const { return held; }
    Vec2 PointerPosition() const { return position; }

    Vec2 ScreenSize() const { return screenSize; }
    // Sizes that are not positive are refused (and logged); the old one stays.
    void SetScreenSize(Vec2 size);
    // Reference-screen pixels to this screen's pixels, each axis scaled on its own.
    Vec2 ReferenceToScreen(Vec2 reference) const;

    void BeginFrame(World& world) override;

  private:
    void Apply(const PointerEvent& event);

    std::mutex queueMutex;
    std::vector<PointerEvent> queue;
    std::vector<PointerEvent> applying;  // kept to reuse its storage

    bool down = false, up = false, held = false;
    Vec2 position;
    Vec2 screenSize = kReferenceSize;
};

}  // namespace engine
