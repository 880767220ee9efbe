/*
 * Drains SDL's event queue and passes each event on, in order, as pointer events for Input or as
 * calls to the callbacks, which run inside Poll. `mouseHeld` and `finger` outlive a single Poll,
 * so a press begun in one frame is matched with its moves and release in later ones. Background
 * changes pass through SetBackground, which reports only real changes.
 */
#include "engine/window/event_pump.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

std::string ScreenshotName() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The remainder is the part of the current second: 1234567 ms gives 567. It is padded to three
    // digits in the name, so 42 is written 042 and names sort in time order within a second.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // The format below yields 15 characters and a terminator, so 32 is enough for four-digit
    // years.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Milliseconds too: two presses in one second must not overwrite each other.
    return fmt::format("screenshot-{}-{:03}.png", stamp, ms);
}

}  // namespace

void EventPump::SetBackground(bool background) {
    // Minimising and the OS's own background event both arrive; say it once.
    if (background == backgrounded) return;
    // Stored before the callback, so a call back in with the same state does nothing.
    backgrounded = background;
    if (onBackground) onBackground(background);
}

void EventPump::SetTextInput(bool active) {
    // UiInput calls this on focus changes even in a world with no display, where SDL's video part
    // was never started.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool EventPump::Poll(World& world) {
    // The display is the renderer's to open; before that there is no queue.
    Renderer* renderer = world.GetSubsystem<Renderer>();
    if (!renderer || !renderer->DisplayOpen()) return false;
    Input* input = world.GetSubsystem<Input>();
    auto inject = [&](PointerKind kind, Vec2 position) {
        // Without an Input the event is dropped, but the callers still keep `mouseHeld` and
        // `finger` up to date.
        if (input) input->Inject(PointerEvent{kind, position});
    };
    // Fingers come in fractions of the window; asked each time, as a resize
    // may have come in the same batch of events.
    auto fingerAt = [&](const SDL_TouchFingerEvent& f) {
        // A touch at (0.5, 0.25) on a 1920 by 1080 drawable becomes (960, 270).
        Vec2 size = renderer->DrawableSize();
        return Vec2{f.x * size.x, f.y * size.y};
    };
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only noted: the loop goes on, so events queued behind the quit are still
                // delivered.
                quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetBackground(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetBackground(false);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    SetBackground(true);
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                    SetBackground(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches also arrive as synthetic mouse events; the finger events carry them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // Moves and releases count only after a press taken here, so the mouse never sends
                // Input an Up without its Down.
                mouseHeld = true;
                inject(PointerKind::Down, renderer->WindowToOutput(static_cast<float>(e.button.x),
                                                                   static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                // Movement with no button held is hovering and is not reported.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld) break;
                inject(PointerKind::Move, renderer->WindowToOutput(static_cast<float>(e.motion.x),
                                                                   static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld)
                    break;
                mouseHeld = false;
                inject(PointerKind::Up, renderer->WindowToOutput(static_cast<float>(e.button.x),
                                                                 static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
                // -1 means no finger is tracked. If a second finger is still down when the first
                // lifts, its moves and release match nothing and are ignored; only a new touch
                // starts the next press.
                if (finger >= 0) break;  // only the first finger draws
                finger = e.tfinger.fingerId;
                inject(PointerKind::Down, fingerAt(e.tfinger));
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.fingerId != finger) break;
                inject(PointerKind::Move, fingerAt(e.tfinger));
                break;
            case SDL_FINGERUP:
                if (e.tfinger.fingerId != finger) break;
                // Freed so that the next finger to go down can take over.
                finger = -1;
                inject(PointerKind::Up, fingerAt(e.tfinger));
                break;
            case SDL_KEYDOWN:
                // The first matching branch wins. Backspace accepts key repeats, so holding it
                // keeps erasing, while Enter does not, so holding it submits once. Letters and
                // digits reach onKey only with text input off; with it on they arrive as
                // SDL_TEXTINPUT instead. SDL's codes for these keys equal their ASCII characters,
                // which makes the cast to char valid.
                if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat)
                    renderer->SaveScreenshot(options.screenshotFolder / ScreenshotName());
                else if (onTextInput && e.key.keysym.sym == SDLK_BACKSPACE)
                    onTextInput(TextInputEvent{TextInputKind::Backspace, {}});
                else if (onTextInput && !e.key.repeat &&
                         (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                    onTextInput(TextInputEvent{TextInputKind::Submit, {}});
                else if (onKey && !e.key.repeat && !SDL_IsTextInputActive() &&
                         ((e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z) ||
                          (e.key.keysym.sym >= SDLK_0 && e.key.keysym.sym <= SDLK_9)))
                    onKey(static_cast<char>(e.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                if (onTextInput) onTextInput(TextInputEvent{TextInputKind::Text, e.text.text});
                break;
            default:
                break;
        }
    }
    return quit;
}

}  // namespace engine
