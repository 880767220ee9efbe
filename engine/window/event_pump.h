#pragma once
// The operating system's events, read once a frame before the world runs:
// the pointer (left mouse button, first finger) goes to the world's Input in
// output pixels, typing to onTextInput while text input is on, F12 to a
// screenshot of the last frame, minimise and the app going to the
// background to onBackground. The renderer only draws; this is the one place
// that reads the event queue.
//
//   auto& pump = world.AddSubsystem<EventPump>(EventPumpOptions{.screenshotFolder = dataDir});
//   while (!pump.Poll(world)) world.Frame(dt);
//
// Until a renderer has opened the display there is nothing to read, and
// Poll returns false at once.
#include <cstdint>
#include <filesystem>
#include <functional>

#include "engine/core/subsystem.h"
#include "engine/input/text_input_event.h"

namespace engine {

class World;

struct EventPumpOptions {
    // Where F12 saves screenshot-<time>.png; empty: the working folder.
    std::filesystem::path screenshotFolder;
};

class EventPump final : public Subsystem {
  public:
    explicit EventPump(EventPumpOptions options = {}) : options(std::move(options)) {}

    // Reads every queued event. True when the window was asked to close.
    bool Poll(World& world);
    std::function<void(bool background)> onBackground;
    // Typed text, backspace and enter, while the platform's text input is on.
    std::function<void(const TextInputEvent&)> onTextInput;
    // Letter and digit keys as they go down (lower case, no repeats), while
    // the platform's text input is off: the designer's tools read them.
    std::function<void(char key)> onKey;
    // Turns the platform's text input (and on phones its keyboard) on or off.
    void SetTextInput(bool active);

  private:
    void SetBackground(bool background);

    EventPumpOptions options;
    bool backgrounded = false;
    bool mouseHeld = false;
    int64_t finger = -1;
};

}  // namespace engine
