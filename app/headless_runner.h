#pragma once
// The frame loop of a headless run: plays a script against a world on its
// simulated clock and decides when the run is over.
//
// A step is applied just before the first frame whose time is at or after
// its `at` (a step at 0.5 s before frame 30), so the frame sees it as it
// would see the same thing from the window. The run ends
//   - after the frame in which the script's last step was applied (at once
//     for a script with no steps),
//   - after the frame in which a quit step was applied (steps after it are
//     not applied),
//   - after the frame limit, or
//   - before a frame, when a stop has been requested (SIGINT, SIGTERM),
// whichever comes first. Without a script or a limit it runs until stopped. A step that cannot be carried out
// (a tap on an object that is not there or cannot be tapped, a pointer step without the Input subsystem) is
// logged with the step and ends the run as failed, before that frame runs.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/world.h"
#include "engine/input/script.h"

namespace rubout::app {

enum class RunEnd { ScriptDone, FrameLimit, Quit, Stopped, Failed };

struct RunResult {
    RunEnd end = RunEnd::ScriptDone;
    uint64_t frames = 0;  // frames this runner ran
    int exitCode = 0;     // 0 unless the run failed
};

class HeadlessRunner {
  public:
    explicit HeadlessRunner(engine::World& world);

    void SetScript(engine::Script steps) { script = std::move(steps); }
    void SetFrameLimit(std::optional<uint64_t> frames) { frameLimit = frames; }
    // Asked before every frame; true ends the run cleanly.
    void SetStopRequest(std::function<bool()> request) { stopRequested = std::move(request); }

    // What layers above the engine do for steps the engine cannot carry out.
    // Until set, network steps are logged, and screenshots are skipped with a
    // warning (they need the window layer's renderer).
    void SetNetworkHook(std::function<void(bool reachable)> hook);
    void SetScreenshotHook(std::function<void(const std::filesystem::path&)> hook);
    // Taps an object; returns "" when it was tapped, otherwise why a finger
    // could not have (the step fails with it). Until set, every tap fails.
    void SetTapHook(std::function<std::string(engine::GameObject&)> hook) { tapHook = std::move(hook); }
    // Plays a push message from the server; without a hook the step fails.
    void SetMessageHook(std::function<bool(const engine::MessageStep&)> hook) {
        messageHook = std::move(hook);
    }

    // The player taps a scheduled reminder; false when none matches. Without
    // a hook the step fails.
    void SetNotificationHook(std::function<bool(const engine::NotificationStep&)> hook) {
        notificationHook = std::move(hook);
    }

    RunResult Run();

  private:
    enum class Applied { Done, Quit, Failed };
    Applied Apply(const engine::ScriptStep& step);
    bool Fail(const engine::ScriptStep& step, const std::string& what) const;

    engine::World& world;
    std::optional<engine::Script> script;
    std::optional<uint64_t> frameLimit;
    std::function<bool()> stopRequested;
    std::function<void(bool)> networkHook;
    std::function<void(const std::filesystem::path&)> screenshotHook;
    std::function<std::string(engine::GameObject&)> tapHook;
    std::function<bool(const engine::MessageStep&)> messageHook;
    std::function<bool(const engine::NotificationStep&)> notificationHook;
};

const char* RunEndName(RunEnd end);

}  // namespace rubout::app
