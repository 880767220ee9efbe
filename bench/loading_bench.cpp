// What the loading screen costs.
//
// Start-up: from process start to the first frame of the loading screen,
// the headless release program run as `rubout --headless --frames 1` (so
// the time also holds the program's exit: an upper bound), against the
// same program started only to print its help (the cost of starting a
// process at all). The goal: under 150 ms.
//
// The frame: every frame of the loading screen after its first, in a real
// start, while its bar fills and its label counts, counted for allocations
// (the goal: none) and timed against as many frames of the same start with
// the fill stopped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/game.h"
#include "bench/split_timer.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sdk/loading/loading_ui.h"

extern char** environ;

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC pairs the replaced operator new with its own delete when it inlines
// and warns that free() meets a pointer from new; here both are ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Wall seconds of one run of the program with these arguments.
double RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string exe = RUBOUT_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const double start = bench::WallSeconds();
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&files);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? bench::WallSeconds() - start : -1;
}

void BM_ProcessStartToFirstLoadingFrame(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "rubout-loading-bench";
    std::vector<double> first, baseline;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const double run = RunProgram({"--headless", "--frames", "1", "--data-dir", data.string()});
        const double help = RunProgram({"--help"});
        if (run < 0 || help < 0) return state.SkipWithError("the program did not run");
        first.push_back(run);
        baseline.push_back(help);
    }
    std::filesystem::remove_all(data);
    state.counters["firstFrameMs"] = bench::MedianMs(first);
    state.counters["firstFrameMaxMs"] = bench::MaxMs(first);
    state.counters["processStartMs"] = bench::MedianMs(baseline);
    // The median: the slowest run is the one the machine's other work hit.
    state.counters["under150ms"] = bench::MedianMs(first) < 150 ? 1 : 0;
}
BENCHMARK(BM_ProcessStartToFirstLoadingFrame)->Unit(benchmark::kMillisecond)->Iterations(15);

std::unique_ptr<rubout::app::Game> StartGame() {
    // A real start: the scene's own fill, the consent form waiting for the
    // player, the services answering as they come. Drawn, as a phone draws it.
    std::vector<engine::ContentError> errors;
    return rubout::app::Game::Create({.contentRoot = engine::ContentRoot(),
                                      .simulatedClock = true,
                                      .seed = 1,
                                      .headless = true,
                                      .width = 540,
                                      .height = 960,
                                      .openRenderer = true},
                                     errors);
}

Vexlor::Scripts::LoadingUI* Screen(engine::World& world) {
    engine::GameObject* loading = world.Find("Loading");
    return loading ? loading->GetComponent<Vexlor::Scripts::LoadingUI>() : nullptr;
}

void BM_LoadingScreenFrame(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    bench::SplitTimer filling, still;
    long allocated = 0, afterStartUp = 0, stillAllocated = 0, frames = 0, costliest = 0;
    for (auto _ : state) {
        // Every frame of the loading screen after its first, from the start
        // on: the first seconds are when the rest of the start (the pictures
        // drawn ahead, the services' first answers, the consent form) works
        // alongside the bar. The frame that hands over to the game scene is
        // not the loading screen's.
        auto game = StartGame();
        if (!game) return state.SkipWithError("the content does not load");
        engine::World& world = game->world();
        world.Frame();
        int counted = 0;
        filling.Start();
        while (world.ActiveScene() == 0 && Screen(world) && Screen(world)->IsLoading() && counted < 1200) {
            allocations = 0;
            counting = true;
            world.Frame();
            counting = false;
            if (world.ActiveScene() != 0) break;
            allocated += allocations.load();
            // The start-up's one-off answers (services, consent form) all
            // come in the first second; after it only the screen works.
            if (counted >= 60) afterStartUp += allocations.load();
            costliest = std::max(costliest, allocations.load());
            ++counted;
        }
        filling.Stop();
        frames += counted;
        // The baseline: as many frames of the same start with the fill
        // stopped after the first frame.
        auto baseline = StartGame();
        engine::World& base = baseline->world();
        base.Frame();
        if (auto* screen = Screen(base)) screen->StopAllSequences();
        still.Start();
        for (int i = 0; i < counted && base.ActiveScene() == 0; ++i) {
            allocations = 0;
            counting = true;
            base.Frame();
            counting = false;
            stillAllocated += allocations.load();
        }
        still.Stop();
    }
    engine::log::SetStderrEnabled(true);
    state.counters["framesCounted"] = static_cast<double>(frames) / state.iterations();
    state.counters["allocationsAfterFirstFrame"] = static_cast<double>(allocated) / state.iterations();
    state.counters["allocationsAfterFirstSecond"] = static_cast<double>(afterStartUp) / state.iterations();
    state.counters["costliestFrameAllocations"] = static_cast<double>(costliest);
    state.counters["baseAllocations"] = static_cast<double>(stillAllocated) / state.iterations();
    bench::ReportAgainstBaseline(state, filling, still);
}
BENCHMARK(BM_LoadingScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
