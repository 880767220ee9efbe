/*
 * Drives the game on the real clock: each turn of the loop polls window events, advances the world
 * by the time since the previous turn, and sleeps if the frame was short. A stop signal is looked
 * at between turns, so a frame under way is finished first.
 */
#include "app/window_mode.h"

#include <SDL2/SDL.h>

#include <iostream>

#include "app/exit_codes.h"
#include "app/game.h"
#include "app/options.h"
#include "app/stop_signals.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"

namespace rubout::app {

int RunInWindow(Game& game, const Options& options, StopSignals& stop) {
    engine::Renderer* renderer = game.renderer();
    if (!renderer) {
        std::cerr << "rubout: cannot open the game window (" << game.rendererError()
                  << "); to run without a window use: rubout --headless\n";
        return kExitFailure;
    }
    engine::World& world = game.world();
    renderer->onBackground = [&world](bool background) { world.SetPaused(background); };

    // The frame is paced by the display's vertical sync; without one, a
    // short sleep keeps the loop near 60 frames a second instead of spinning.
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    constexpr double kFrame = 1.0 / 60.0;
    while (!stop.Requested()) {
        if (renderer->PollEvents(world)) break;
        uint64_t now = SDL_GetPerformanceCounter();
        // Includes the previous turn's sleep, because `last` moves only here.
        double elapsed = static_cast<double>(now - last) / frequency;
        last = now;
        world.Frame(elapsed);
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // A 4 ms frame leaves 12.67 ms, of which 90% is 11.4, cut to an 11 ms sleep; a frame of
        // 8.33 ms or more gets none.
        if (spent < kFrame * 0.5) SDL_Delay(static_cast<uint32_t>((kFrame - spent) * 1000 * 0.9));
        // Checked after the frame, against the world's own count.
        if (options.frames && world.clock().FrameCount() >= *options.frames) break;
    }
    engine::log::Info("window closed after {} frames", world.clock().FrameCount());
    return kExitOk;
}

}  // namespace rubout::app
