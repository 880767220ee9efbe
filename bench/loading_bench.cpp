// What the loading screen costs.
//
// Start-up: from process start to the first frame of the loading screen,
// the headless release program run as `rubout --headless --frames 1` (so
// the time also holds the program's exit: an upper bound), against the
// same program started only to print its help (the cost of starting a
// process at all). The goal: under 150 ms.
//
// The frame: every frame of the loading screen after its first, in a real
// start, while its bar fills and its label counts, counted for the main
// thread's allocations (the goal: none beyond the start's named one-offs,
// which are listed with the frames they came in) and timed against as many
// frames of the same start with the fill stopped. The workers' allocations
// alongside are counted apart.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "bench/split_timer.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sdk/loading/loading_ui.h"
#include "tests/perf/loading_one_offs.h"

extern char** environ;

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0}, workerAllocations{0};
std::thread::id mainThread = std::this_thread::get_id();
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed))
        (std::this_thread::get_id() == mainThread ? allocations : workerAllocations)
            .fetch_add(1, std::memory_order_relaxed);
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

// What one named one-off came to over the runs.
struct OneOffSeen {
    long frames = 0, allocations = 0;
    std::string where;  // the frames of the first run
};

void BM_LoadingScreenFrame(benchmark::State& state) {
    namespace one_offs = rubout::loading_one_offs;
    engine::log::SetStderrEnabled(false);
    bench::SplitTimer filling, still;
    long allocated = 0, unnamed = 0, stillAllocated = 0, workers = 0, frames = 0, costliest = 0;
    std::vector<OneOffSeen> seen(std::size(one_offs::kOneOffs));
    bool firstRun = true;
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
        one_offs::Marks before = Screen(world) ? one_offs::Read(*game, *Screen(world)) : one_offs::Marks{};
        filling.Start();
        while (world.ActiveScene() == 0 && Screen(world) && Screen(world)->IsLoading() && counted < 1200) {
            allocations = 0;
            counting = true;
            world.Frame();
            counting = false;
            if (world.ActiveScene() != 0) break;
            const long made = allocations.load();
            allocated += made;
            costliest = std::max(costliest, made);
            ++counted;
            // Read outside the timed frames would split the timer; reading
            // is a few loads and is not counted.
            const one_offs::Marks after = one_offs::Read(*game, *Screen(world));
            bool named = false;
            for (size_t i = 0; i < seen.size(); ++i) {
                if (!one_offs::kOneOffs[i].in(before, after)) continue;
                named = true;
                if (made == 0) continue;
                ++seen[i].frames;
                seen[i].allocations += made;
                if (firstRun)
                    seen[i].where += fmt::format("{}{}", seen[i].where.empty() ? "" : " ", counted + 1);
            }
            if (!named) unnamed += made;
            before = after;
        }
        filling.Stop();
        workers += workerAllocations.exchange(0);
        frames += counted;
        firstRun = false;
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
        workerAllocations = 0;
    }
    engine::log::SetStderrEnabled(true);
    const double runs = static_cast<double>(state.iterations());
    state.counters["framesCounted"] = static_cast<double>(frames) / runs;
    state.counters["allocationsAfterFirstFrame"] = static_cast<double>(allocated) / runs;
    // Frames that allocated with no named one-off in them (the goal: none).
    state.counters["unnamedAllocations"] = static_cast<double>(unnamed) / runs;
    state.counters["costliestFrameAllocations"] = static_cast<double>(costliest);
    state.counters["workerAllocations"] = static_cast<double>(workers) / runs;
    state.counters["baseAllocations"] = static_cast<double>(stillAllocated) / runs;
    bench::ReportAgainstBaseline(state, filling, still);
    // A frame holding two one-offs counts for both.
    std::string list = "loading screen one-offs (frame numbers from the loading screen's first):\n";
    for (size_t i = 0; i < seen.size(); ++i)
        list += fmt::format("  {:<52} {:>6.0f} allocations in frame(s) {}\n", one_offs::kOneOffs[i].what,
                            static_cast<double>(seen[i].allocations) / runs,
                            seen[i].where.empty() ? "-" : seen[i].where);
    std::fputs(list.c_str(), stderr);
}
BENCHMARK(BM_LoadingScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
