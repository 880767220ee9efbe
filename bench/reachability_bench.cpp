// The connectivity watch asks for the network on every physics step (every
// 20 ms of game time). The game's path runs here on the real machine's
// tables and change notices, with a clock that moves one physics step per
// call, so the average includes the looks at the notices and any table read
// at the cadence the game has. It is compared, in the same run, with the
// bounded refresh alone (tables every 2 s, no notices), with reading the
// tables on every step (the costliest step, and what the cache saves), with
// the look at the notices alone, and with the bare clock read. Wall time and
// the calling thread's CPU time are both reported (Time and CPU); the aim is
// under 2 us per step on average.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/reachability.h"
#include "platform/route_watch.h"

namespace {

using std::chrono::steady_clock;

// One physics step of game time per call, after the clock read a real
// step makes.
struct StepClock {
    steady_clock::time_point t = steady_clock::now();
    steady_clock::time_point operator()() {
        benchmark::DoNotOptimize(steady_clock::now());
        t += std::chrono::milliseconds(20);
        return t;
    }
};

void Cadence(benchmark::State& state, bool notices) {
    StepClock clock;
    platform::Reachability r({.fromMachine = true, .notices = notices, .now = [&] { return clock(); }});
    for (auto _ : state) benchmark::DoNotOptimize(r.HaveInternet());
    state.counters["table_reads"] = r.ProbeCount();
    state.counters["game_seconds"] = static_cast<double>(state.iterations()) * 0.02;
}

void BM_StepWithChangeNotices(benchmark::State& state) { Cadence(state, true); }
BENCHMARK(BM_StepWithChangeNotices);

void BM_StepBoundedRefreshOnly(benchmark::State& state) { Cadence(state, false); }
BENCHMARK(BM_StepBoundedRefreshOnly);

// Baseline and costliest step: the tables read on every step.
void BM_BaselineTablesEveryStep(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::KernelReportsNetwork("/"));
}
BENCHMARK(BM_BaselineTablesEveryStep);

// A step that looks at the notices (every 250 ms of game time).
void BM_LookAtNotices(benchmark::State& state) {
    platform::RouteWatch watch;
    if (!watch.Listening()) state.SkipWithError("no netlink socket here");
    for (auto _ : state) benchmark::DoNotOptimize(watch.Changed());
}
BENCHMARK(BM_LookAtNotices);

// Floor: the clock read every step needs.
void BM_BaselineClockRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(steady_clock::now());
}
BENCHMARK(BM_BaselineClockRead);

}  // namespace

BENCHMARK_MAIN();
