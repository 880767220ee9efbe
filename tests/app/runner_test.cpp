/*
 * Runs the headless frame loop inside the test process and checks which frame a scripted step
 * falls on, what ends a run and how steps reach their hooks. Scripts are written as JSON text and
 * go through the engine's own parser before the runner gets them. The runner then steps a world on
 * a simulated clock, Input turns pointer steps into edges, and a probe component notes what the
 * game sees by frame number. Script, hooks and limits are set before Run. Cases that need another
 * setup build a world and a runner of their own beside the fixture's.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"

namespace rubout::app {
namespace {

using engine::Input;
using engine::Vec2;

// Parses a script that is expected to be valid. A parse error marks the test as failed and yields
// an empty script, so the caller carries on without touching an empty optional. The name
// "test.json" comes back in the runner's error messages, where the failing-step test looks for it.
engine::Script MakeScript(std::string_view json) {
    std::vector<engine::ContentError> errors;
    auto script = engine::ParseScript(json, "test.json", errors);
    EXPECT_TRUE(script) << (errors.empty() ? "" : errors[0].ToString());
    return script ? std::move(*script) : engine::Script{};
}

// Keeps the errors a test provokes off the terminal.
struct QuietStderr {
    QuietStderr() { engine::log::SetStderrEnabled(false); }
    // Switches the output on whatever it was before, so an inner guard that ends would also end
    // the quiet of an outer one; keep one per scope.
    ~QuietStderr() { engine::log::SetStderrEnabled(true); }
};

// Notes, per frame, the pointer edges the game sees, and every pause.
struct Probe : engine::Component {
    // Serves for pointer edges and for pauses alike; a pause leaves the position at its default.
    struct Edge {
        uint64_t frame;
        std::string what;
        Vec2 position;
    };
    void Update() override {
        // The subsystem is dereferenced without a check, so a Probe belongs only in a world that
        // has Input, as the fixture's does.
        const Input& in = *world().GetSubsystem<Input>();
        uint64_t frame = world().clock().FrameCount();
        // Two separate tests rather than an else, so a press and a release within one frame are
        // both noted, the press first.
        if (in.PointerDown()) edges.push_back({frame, "down", in.PointerPosition()});
        if (in.PointerUp()) edges.push_back({frame, "up", in.PointerPosition()});
        lastFrame = frame;
    }
    void OnApplicationPause(bool paused) override {
        // Background steps are applied before their frame runs, while the clock still shows the
        // frame before. Adding 1 names the frame the step belongs to: at 0.1 s the count is 5 and
        // the pause is noted as 6.
        pauses.push_back({world().clock().FrameCount() + 1, paused ? "pause" : "resume", {}});
    }
    std::vector<Edge> edges, pauses;
    uint64_t lastFrame = 0;
};

class RunnerTest : public testing::Test {
  protected:
    RunnerTest()
        : input(world.AddSubsystem<Input>()),
          probe(world.CreateObject("Probe")->AddComponent<Probe>()),
          runner(world) {}

    // Members are set up in the order declared here, not the order of the constructor's list. The
    // world has to stay first, since input, probe and runner are all made from it.
    engine::World world;
    Input& input;
    Probe* probe;
    HeadlessRunner runner;
    engine::log::Capture log;
};

TEST_F(RunnerTest, PointerStepsReachTheGameOnTheFirstFrameAtOrAfterTheirTime) {
    // Half the reference size of 1080 x 1920 on both axes, so scripted positions arrive halved:
    // (540, 900) becomes (270, 450).
    input.SetScreenSize({540, 960});
    runner.SetScript(MakeScript(R"([
        {"at": 0.5, "pointer": "down", "x": 540, "y": 900},
        {"at": 0.6, "pointer": "move", "x": 600, "y": 950},
        {"at": 0.74, "pointer": "up", "x": 1080, "y": 1920}
    ])"));
    RunResult result = runner.Run();

    // The move at 0.6 s changes the position but makes no edge, which leaves the press and the
    // release.
    ASSERT_EQ(probe->edges.size(), 2u);
    EXPECT_EQ(probe->edges[0].frame, 30u) << "frame 30 is the first at 0.5 s";
    EXPECT_EQ(probe->edges[0].position, (Vec2{270, 450})) << "reference pixels scale to the screen";
    EXPECT_EQ(probe->edges[1].frame, 45u) << "0.74 s falls between frames 44 and 45";
    EXPECT_EQ(probe->edges[1].position, (Vec2{540, 960}));
    EXPECT_EQ(result.end, RunEnd::ScriptDone);
    EXPECT_EQ(result.frames, 45u) << "the run ends with the frame of the last step";
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(RunnerTest, AStepRunsBeforeTheFrameItFallsOn) {
    struct Case {
        double at;
        uint64_t frame;
    };
    // The frame is the time multiplied by 60 and rounded up, and at least 1: 0.51 s gives 30.6 and
    // so frame 31, while 0 s still needs frame 1. The exact multiples, such as 0.1 s for frame 6,
    // catch a rounding error that would push a step one frame late.
    const Case cases[] = {{0, 1}, {0.01, 1}, {1.0 / 60, 1}, {0.1, 6}, {0.5, 30}, {0.51, 31}, {2, 120}};
    for (const Case& c : cases) {
        engine::World w;
        w.AddSubsystem<Input>();
        HeadlessRunner r(w);
        // Seventeen significant digits bring a double back unchanged, so 1.0 / 60 reaches the
        // parser as the very same number. The doubled braces are how fmt writes a literal brace.
        r.SetScript(MakeScript(fmt::format(R"([{{"at": {:.17g}, "quit": true}}])", c.at)));
        RunResult result = r.Run();
        EXPECT_EQ(result.end, RunEnd::Quit);
        EXPECT_EQ(result.frames, c.frame) << "at " << c.at;
    }
}

TEST_F(RunnerTest, BackgroundStepsPauseAndResumeTheGame) {
    runner.SetScript(MakeScript(R"([{"at": 0.1, "background": true}, {"at": 0.2, "background": false}])"));
    runner.Run();
    ASSERT_EQ(probe->pauses.size(), 2u);
    EXPECT_EQ(probe->pauses[0].what, "pause");
    EXPECT_EQ(probe->pauses[0].frame, 6u);
    EXPECT_EQ(probe->pauses[1].what, "resume");
    // Frames go on being counted while the game is paused; otherwise the resume at 0.2 s could not
    // fall on frame 12.
    EXPECT_EQ(probe->pauses[1].frame, 12u);
    EXPECT_FALSE(world.Paused());
}

TEST_F(RunnerTest, QuitEndsTheRunAndLaterStepsAreNotApplied) {
    // The first three steps share one time and are taken in the order listed, so the press is
    // applied, the quit ends the list, and neither tap is tried.
    runner.SetScript(MakeScript(R"([
        {"at": 0.1, "pointer": "down", "x": 10, "y": 10},
        {"at": 0.1, "quit": true},
        {"at": 0.1, "tap": "Nowhere"},
        {"at": 0.3, "tap": "Nowhere"}
    ])"));
    RunResult result = runner.Run();
    EXPECT_EQ(result.end, RunEnd::Quit);
    EXPECT_EQ(result.exitCode, 0) << "the taps after quit would have failed";
    EXPECT_EQ(result.frames, 6u);
    ASSERT_EQ(probe->edges.size(), 1u) << "the quit frame still runs with the steps before quit";
    EXPECT_EQ(probe->edges[0].frame, 6u);
}

TEST_F(RunnerTest, FrameLimitOrStopRequestEndsTheRun) {
    // The quit at 5 s would fall on frame 300, so the limit of 10 is sure to come first.
    runner.SetScript(MakeScript(R"([{"at": 5, "quit": true}])"));
    runner.SetFrameLimit(10);
    RunResult limited = runner.Run();
    EXPECT_EQ(limited.end, RunEnd::FrameLimit);
    EXPECT_EQ(limited.frames, 10u);
    EXPECT_EQ(probe->lastFrame, 10u);

    engine::World w;
    HeadlessRunner open(w);  // no script and no limit: only a stop ends it
    int asked = 0;
    // The request is asked before each frame: calls 1 to 3 answer no and let three frames run, and
    // the fourth answers yes before a fourth frame starts.
    open.SetStopRequest([&] { return ++asked > 3; });
    RunResult stopped = open.Run();
    EXPECT_EQ(stopped.end, RunEnd::Stopped);
    EXPECT_EQ(stopped.frames, 3u);
    EXPECT_EQ(stopped.exitCode, 0);
}

TEST_F(RunnerTest, AnEmptyScriptEndsAtOnce) {
    runner.SetScript(MakeScript("[]"));
    RunResult result = runner.Run();
    EXPECT_EQ(result.end, RunEnd::ScriptDone);
    // With no steps there is nothing to wait for, so not even one frame runs; a single step at 0 s
    // would already need frame 1.
    EXPECT_EQ(result.frames, 0u);
}

TEST_F(RunnerTest, TapsGoToTheHookWithTheObjectAtThePath) {
    engine::GameObject* button = world.CreateObject("Button", world.CreateObject("Canvas"));
    std::vector<engine::GameObject*> tapped;
    // The hook answers with an empty string when the tap worked; other text is the reason it
    // failed.
    runner.SetTapHook([&](engine::GameObject& o) {
        tapped.push_back(&o);
        return std::string();
    });
    runner.SetScript(MakeScript(R"([{"at": 0.2, "tap": "Canvas/Button"}])"));
    RunResult result = runner.Run();
    EXPECT_EQ(result.end, RunEnd::ScriptDone);
    EXPECT_EQ(tapped, (std::vector<engine::GameObject*>{button}));
}

TEST_F(RunnerTest, AStepThatCannotBeCarriedOutFailsTheRunNamingIt) {
    struct Failing {
        const char* script;
        bool hookTaps;
        bool withInput;
        const char* fragment;
    };
    // Steps count from 0, so the failing second tap of the first script is reported as step 1. In
    // the second case the runner puts the hook's reason after the quoted path.
    const Failing failing[] = {
        {R"([{"at": 0.1, "tap": "Canvas"}, {"at": 0.2, "tap": "Canvas/Missing"}])", true, true,
         "step 1 (at 0.2 s, tap \"Canvas/Missing\"): there is no object at \"Canvas/Missing\""},
        {R"([{"at": 0.2, "tap": "Canvas"}])", false, true, "\"Canvas\" has nothing to tap"},
        {R"([{"at": 0.2, "pointer": "down", "x": 1, "y": 1}])", true, false, "no Input subsystem"},
    };
    for (const Failing& f : failing) {
        SCOPED_TRACE(f.script);
        QuietStderr quiet;
        engine::log::Capture capture;
        engine::World w;
        if (f.withInput) w.AddSubsystem<Input>();
        w.CreateObject("Canvas");
        HeadlessRunner r(w);
        r.SetTapHook(
            [&](engine::GameObject&) { return std::string(f.hookTaps ? "" : "has nothing to tap"); });
        r.SetScript(MakeScript(f.script));
        RunResult result = r.Run();
        EXPECT_EQ(result.end, RunEnd::Failed);
        EXPECT_NE(result.exitCode, 0);
        // 0.2 s falls on frame 12, and the step is tried before that frame runs, so 11 frames are
        // complete.
        EXPECT_EQ(result.frames, 11u) << "the failing step's frame does not run";
        EXPECT_TRUE(capture.HasFragment(engine::log::Level::Error, "script test.json: "));
        EXPECT_TRUE(capture.HasFragment(engine::log::Level::Error, f.fragment));
    }
}

TEST_F(RunnerTest, WithoutATapHookEveryTapFails) {
    QuietStderr quiet;
    // The object exists, so the failure can come only from the missing hook and not from the path.
    world.CreateObject("Canvas");
    runner.SetScript(MakeScript(R"([{"at": 0, "tap": "Canvas"}])"));
    EXPECT_EQ(runner.Run().end, RunEnd::Failed);
}

TEST_F(RunnerTest, NetworkAndScreenshotStepsGoToTheirHooks) {
    runner.SetScript(MakeScript(R"([
        {"at": 0, "network": false}, {"at": 0, "screenshot": "a.png"},
        {"at": 0.1, "network": true}, {"at": 0.1, "screenshot": "b.png"}
    ])"));
    {
        QuietStderr quiet;
        // Without hooks the run still logs the network change, and a screenshot step gives a
        // warning instead of a picture.
        runner.Run();
    }
    EXPECT_TRUE(log.Has(engine::log::Level::Info, "network reachable: no"));
    EXPECT_TRUE(log.Has(engine::log::Level::Info, "network reachable: yes"));
    EXPECT_TRUE(log.HasFragment(engine::log::Level::Warning, "screenshots need the window layer"));

    engine::World w;
    HeadlessRunner hooked(w);
    std::vector<bool> network;
    std::vector<std::string> shots;
    hooked.SetNetworkHook([&](bool reachable) { network.push_back(reachable); });
    hooked.SetScreenshotHook([&](const std::filesystem::path& file) { shots.push_back(file.string()); });
    hooked.SetScript(MakeScript(R"([{"at": 0, "network": false}, {"at": 1, "screenshot": "f.png"}])"));
    EXPECT_EQ(hooked.Run().end, RunEnd::ScriptDone);
    EXPECT_EQ(network, (std::vector<bool>{false}));
    EXPECT_EQ(shots, (std::vector<std::string>{"f.png"}));
}

TEST(Runner, RefusesAWorldOnTheRealClock) {
    QuietStderr quiet;
    engine::World world(engine::WorldOptions{.simulatedClock = false});
    HeadlessRunner runner(world);
    // A runner that wrongly accepted this world would end after three frames and fail the checks,
    // instead of running on without end.
    runner.SetFrameLimit(3);
    RunResult result = runner.Run();
    EXPECT_EQ(result.end, RunEnd::Failed);
    EXPECT_EQ(result.frames, 0u);
}

}  // namespace
}  // namespace rubout::app
