/*
 * Plays the game in its window frame by frame until the window closes, a stop is requested or the
 * frame limit is reached. RunInWindow owns the pacer that spaces the frames, and ConnectFrameRate
 * lets the game set its rate through a callback on ProgressHub, which is removed before the pacer
 * goes.
 */
#include "app/window_mode.h"

#include <chrono>
#include <iostream>

#include "app/exit_codes.h"
#include "app/frame_pacer.h"
#include "app/game.h"
#include "app/options.h"
#include "app/stop_signals.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "progress/progress_hub.h"

namespace rubout::app {

void ConnectFrameRate(engine::World& world, engine::Renderer& renderer, FramePacer& pacer) {
    auto* hub = world.GetSubsystem<ProgressHub>();
    if (!hub) return;
    // The callback refers to the renderer and the pacer, so both must live as long as it is set.
    // Vertical sync goes off first, leaving the spacing to the pacer, and stays off even when
    // SetRate refuses the rate.
    hub->requestFrameRate = [&renderer, &pacer](int framesPerSecond) {
        renderer.SetVsync(false);
        if (pacer.SetRate(framesPerSecond))
            engine::log::Info("frame rate: vertical sync off, {} frames a second", framesPerSecond);
        else
            engine::log::Warning(
                "frame rate: PrefManager.targetFPS {} is outside {} to {} frames a second; keeping {}",
                framesPerSecond, FramePacer::kMinRate, FramePacer::kMaxRate, pacer.Rate());
    };
}

int RunInWindow(Game& game, const Options& options, StopSignals& stop) {
    engine::Renderer* renderer = game.renderer();
    if (!renderer) {
        std::cerr << "rubout: cannot open the game window (" << game.rendererError()
                  << "); to run without a window use: rubout --headless\n";
        return kExitFailure;
    }
    engine::World& world = game.world();
    renderer->onBackground = [&world](bool background) { world.SetPaused(background); };

    // 60 a second until the store asks for its own rate on the first frame.
    FramePacer pacer;
    ConnectFrameRate(world, *renderer, pacer);
    using Clock = FramePacer::Clock;
    Clock::time_point last = Clock::now();
    while (!stop.Requested()) {
        if (renderer->PollEvents(world)) break;
        const Clock::time_point start = Clock::now();
        // Time is measured from start to start, so it includes the sleep as well as the work:
        // about 0.0167 s at 60 frames a second.
        world.Frame(std::chrono::duration<double>(start - last).count());
        last = start;
        // Checked after the frame, so a limit already reached still lets one frame run, and no
        // sleep follows the last.
        if (options.frames && world.clock().FrameCount() >= *options.frames) break;
        SleepUntil(pacer.NextDeadline(Clock::now()));
    }
    // The pacer goes with this frame; nothing may ask it for a rate afterwards.
    if (auto* hub = world.GetSubsystem<ProgressHub>()) hub->requestFrameRate = nullptr;
    engine::log::Info("window closed after {} frames", world.clock().FrameCount());
    return kExitOk;
}

}  // namespace rubout::app
