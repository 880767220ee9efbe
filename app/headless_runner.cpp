/*
 * Runs a world frame by frame on its simulated clock and feeds it the timed steps of a script. Run
 * picks the steps due for the coming frame and Apply carries each one out, through the world or
 * through a hook. Fail logs a step that could not be done, and that ends the run. Every way out of
 * Run passes through one lambda that sets the end, the exit code and the closing log line. The
 * script, the limit and the hooks are read while Run loops, so they are set before it.
 */
#include "app/headless_runner.h"

#include <string>
#include <variant>

#include "app/exit_codes.h"
#include "engine/input/input.h"
#include "engine/log/log.h"

namespace rubout::app {
namespace {

// Same slack the clock gives its physics steps: a step written for 0.1 s is
// due on frame 6 even though 6/60 is not exactly 0.1 in binary.
constexpr double kTimeSlack = 1e-9;

// Joins several lambdas into one callable, so that std::visit picks the lambda by the type of
// step. A step type that no lambda accepts fails to compile instead of being ignored.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

const char* RunEndName(RunEnd end) {
    switch (end) {
        case RunEnd::ScriptDone:
            return "the script ended";
        case RunEnd::FrameLimit:
            return "the frame limit was reached";
        case RunEnd::Quit:
            return "the script quit";
        case RunEnd::Stopped:
            return "a stop was requested";
        case RunEnd::Failed:
            return "a script step failed";
    }
    return "?";
}

// Passing null installs the default hooks, so networkHook and screenshotHook are never empty and
// Apply calls them unchecked. The other hooks start empty and are tested there.
HeadlessRunner::HeadlessRunner(engine::World& world) : world(world) {
    SetNetworkHook(nullptr);
    SetScreenshotHook(nullptr);
}

void HeadlessRunner::SetNetworkHook(std::function<void(bool)> hook) {
    networkHook = hook ? std::move(hook) : [](bool reachable) {
        engine::log::Info("network reachable: {}", reachable ? "yes" : "no");
    };
}

void HeadlessRunner::SetScreenshotHook(std::function<void(const std::filesystem::path&)> hook) {
    screenshotHook = hook ? std::move(hook) : [](const std::filesystem::path& file) {
        engine::log::Warning("screenshot {} skipped: screenshots need the window layer", file.string());
    };
}

// Returns false in every case so that a visitor lambda can log and fail in one return statement.
// It reads script->file, so a script must be set.
bool HeadlessRunner::Fail(const engine::ScriptStep& step, const std::string& what) const {
    engine::log::Error("script {}: step {} (at {} s, {}): {}", script->file, step.index, step.at,
                       engine::DescribeAction(step.action), what);
    return false;
}

HeadlessRunner::Applied HeadlessRunner::Apply(const engine::ScriptStep& step) {
    using namespace engine;
    bool ok =
        std::visit(Overload{
                       [&](const PointerStep& p) {
                           auto* input = world.GetSubsystem<Input>();
                           if (!input)
                               return Fail(step, "the world has no Input subsystem to take pointer steps");
                           input->Inject(PointerEvent{p.kind, input->ReferenceToScreen(p.position)});
                           return true;
                       },
                       [&](const TapStep& t) {
                           GameObject* target = world.Find(t.path);
                           if (!target) return Fail(step, "there is no object at \"" + t.path + "\"");
                           if (!tapHook) return Fail(step, "\"" + t.path + "\" has nothing to tap");
                           // An empty answer means the tap went through; any other text is the
                           // reason and follows the path in the log.
                           const std::string refused = tapHook(*target);
                           if (!refused.empty()) return Fail(step, "\"" + t.path + "\" " + refused);
                           return true;
                       },
                       [&](const BackgroundStep& b) {
                           world.SetPaused(b.background);
                           return true;
                       },
                       [&](const NetworkStep& n) {
                           networkHook(n.reachable);
                           return true;
                       },
                       [&](const ScreenshotStep& s) {
                           screenshotHook(s.file);
                           return true;
                       },
                       [&](const QuitStep&) { return true; },
                       [&](const MessageStep& m) {
                           // A missing hook and a hook that answers false fail the step in the
                           // same way.
                           if (!messageHook || !messageHook(m))
                               return Fail(step, "there is no cloud messaging to take the message");
                           return true;
                       },
                       [&](const NotificationStep& n) {
                           if (!notificationHook || !notificationHook(n))
                               return Fail(step, "no scheduled reminder matches \"" + n.which + "\"");
                           return true;
                       },
                   },
                   step.action);
    if (!ok) return Applied::Failed;
    return std::holds_alternative<QuitStep>(step.action) ? Applied::Quit : Applied::Done;
}

RunResult HeadlessRunner::Run() {
    RunResult result;
    auto finish = [&](RunEnd end) {
        result.end = end;
        result.exitCode = end == RunEnd::Failed ? kExitFailure : kExitOk;
        engine::log::Info("headless run over after {} frames: {}", result.frames, RunEndName(end));
        return result;
    };
    // Step times are compared with a frame count times a fixed frame length, which only holds on
    // the simulated clock.
    if (!world.clock().Simulated()) {
        engine::log::Error("a headless run needs a world on the simulated clock");
        return finish(RunEnd::Failed);
    }

    size_t next = 0;
    for (;;) {
        // The order decides what is reported when several ends fall together: a stop wins over a
        // finished script, and that wins over the frame limit. The script counts as finished only
        // here, so the frame after its last step has already run.
        if (stopRequested && stopRequested()) return finish(RunEnd::Stopped);
        if (script && next >= script->steps.size()) return finish(RunEnd::ScriptDone);
        if (frameLimit && result.frames >= *frameLimit) return finish(RunEnd::FrameLimit);

        // The time the clock will give the coming frame (it counts frames, never sums them).
        const double frameTime =
            static_cast<double>(world.clock().FrameCount() + 1) * engine::Clock::kSimulatedFrame;
        bool quit = false;
        // Several steps can be due in one frame and are applied in script order. With 29 frames
        // counted the coming frame is at 30/60 = 0.5 s, so a step at 0.5 is applied now.
        while (script && next < script->steps.size() && script->steps[next].at <= frameTime + kTimeSlack) {
            Applied applied = Apply(script->steps[next++]);
            if (applied == Applied::Failed) return finish(RunEnd::Failed);
            if (applied == Applied::Quit) {
                quit = true;
                break;
            }
        }
        world.Frame();
        ++result.frames;
        // Tested before the loop comes round, so a quit that is also the last step is reported as
        // Quit and not as ScriptDone.
        if (quit) return finish(RunEnd::Quit);
    }
}

}  // namespace rubout::app
