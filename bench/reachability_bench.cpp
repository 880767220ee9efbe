// The connectivity watch asks for the network on every physics step. The
// cached answer (the game's path, on the real machine's tables) is measured
// against reading the kernel's tables on every call, and against the bare
// clock read that the cache costs at least. Wall time and the calling
// thread's CPU time are both reported (Time and CPU); the aim is under 2 µs
// per step on average, refreshes included.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/reachability.h"

namespace {

void BM_StepCached(benchmark::State& state) {
    // A short refresh makes the kernel read part of the average even in a
    // short run; the game's 2 s costs less.
    platform::Reachability r({.fromMachine = true, .refresh = std::chrono::milliseconds(100)});
    for (auto _ : state) benchmark::DoNotOptimize(r.HaveInternet());
    state.counters["kernel_reads"] = r.ProbeCount();
}
BENCHMARK(BM_StepCached);

void BM_StepGameRefresh(benchmark::State& state) {
    platform::Reachability r({.fromMachine = true});
    for (auto _ : state) benchmark::DoNotOptimize(r.HaveInternet());
}
BENCHMARK(BM_StepGameRefresh);

// Baseline: what every step would cost without the cache.
void BM_BaselineKernelEveryStep(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::KernelReportsNetwork("/"));
}
BENCHMARK(BM_BaselineKernelEveryStep);

// Floor: the clock read the cache needs to know whether to refresh.
void BM_BaselineClockRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_BaselineClockRead);

}  // namespace

BENCHMARK_MAIN();
