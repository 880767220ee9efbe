// A headless run that draws (a screenshot run, a long scripted play) holds
// the same memory after 10,000 frames as after 100: the game started as
// `rubout --headless --screenshot` starts it, playing its first level at the
// reference size, with the resident size read after 100 frames (the
// baseline) and after 10,000. Aim: rssRatio at most 1.1.
//
// One iteration is the whole run (minutes here); the counters are
// megabytes and the ratio, and the main-thread CPU and wall time of a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/game.h"
#include "bench/split_timer.h"
#include "engine/content/content_root.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace {

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_HeadlessDrawnFrames(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    engine::log::SetStderrEnabled(false);
    double early = 0, late = 0;
    bench::SplitTimer drawn;
    for (auto _ : state) {
        std::vector<engine::ContentError> errors;
        auto game = rubout::app::Game::Create({.contentRoot = engine::ContentRoot(),
                                               .simulatedClock = true,
                                               .seed = 1,
                                               .headless = true,
                                               .openRenderer = true},
                                              errors);
        if (!game) return state.SkipWithError("the content does not load");
        engine::World& world = game->world();
        for (int i = 0; i < 100; ++i) world.Frame();
        early = ResidentMb();
        drawn.Start();
        for (int i = 100; i < frames; ++i) world.Frame();
        drawn.Stop();
        late = ResidentMb();
    }
    engine::log::SetStderrEnabled(true);
    const double n = static_cast<double>(state.iterations()) * (frames - 100);
    state.counters["rss100Mb"] = early;
    state.counters["rssMb"] = late;
    state.counters["rssRatio"] = early > 0 ? late / early : 0;
    state.counters["frameCpuMs"] = drawn.Cpu() * 1e3 / n;
    state.counters["frameWallMs"] = drawn.Wall() * 1e3 / n;
}
BENCHMARK(BM_HeadlessDrawnFrames)
    ->ArgName("frames")
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
