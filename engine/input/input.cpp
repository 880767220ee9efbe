/*
 * Injected events wait in a mutex-guarded queue until BeginFrame replays them in order through
 * Apply, so the pointer state that the getters read changes only at the start of a frame.
 */
#include "engine/input/input.h"

#include "engine/log/log.h"

namespace engine {

void Input::Inject(PointerEvent event) {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(event);
}

void Input::SetScreenSize(Vec2 size) {
    // NaN fails both comparisons, so it is refused too.
    if (!(size.x > 0) || !(size.y > 0)) {
        log::Warning("input: screen size {}x{} refused; it stays {}x{}", size.x, size.y, screenSize.x,
                     screenSize.y);
        return;
    }
    screenSize = size;
}

Vec2 Input::ReferenceToScreen(Vec2 reference) const {
    // On a 720x1280 screen, (540, 960) becomes (360, 640).
    return {reference.x * screenSize.x / kReferenceSize.x, reference.y * screenSize.y / kReferenceSize.y};
}

void Input::BeginFrame(World&) {
    down = up = false;
    applying.clear();
    {
        // The lock covers only the swap, so Inject never waits for the replay; the cleared vector
        // becomes the new queue.
        std::lock_guard<std::mutex> lock(queueMutex);
        applying.swap(queue);
    }
    for (const PointerEvent& e : applying) Apply(e);
}

void Input::Apply(const PointerEvent& event) {
    position = event.position;
    switch (event.kind) {
        case PointerKind::Down:
            if (!held) down = true;
            held = true;
            break;
        case PointerKind::Up:
            if (held) up = true;
            held = false;
            break;
        case PointerKind::Move:
            break;
    }
}

}  // namespace engine
