#pragma once
// Times two pieces of work inside one benchmark iteration, so what is
// measured and its baseline run side by side, under the same load, on the
// same data. Each side keeps wall time and the main thread's CPU time: a
// headless frame hands its pixels to the driver's own threads, so wall time
// alone says more about the rasteriser than about our code.
//
//   SplitTimer game, box2d;
//   for (auto _ : state) {
//       game.Start(); ...; game.Stop();
//       box2d.Start(); ...; box2d.Stop();
//   }
//   ReportAgainstBaseline(state, game, box2d);
//
// The counters are milliseconds per iteration for each side and the ratios
// measured / baseline ("wallRatio", "cpuRatio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_timing.h"

namespace bench {

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class SplitTimer {
  public:
    void Start() {
        wallStart = WallSeconds();
        cpuStart = ThreadCpuSeconds();
    }
    void Stop() {
        cpu += ThreadCpuSeconds() - cpuStart;
        wall += WallSeconds() - wallStart;
    }
    double Wall() const { return wall; }
    double Cpu() const { return cpu; }

  private:
    double wall = 0, cpu = 0;
    double wallStart = 0, cpuStart = 0;
};

// Both sides per iteration and their ratios, as counters of the run.
inline void ReportAgainstBaseline(benchmark::State& state, const SplitTimer& measured,
                                  const SplitTimer& baseline, const std::string& baselineName = "base") {
    const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1;
    state.counters["wallMs"] = measured.Wall() * 1e3 / n;
    state.counters["cpuMs"] = measured.Cpu() * 1e3 / n;
    state.counters[baselineName + "WallMs"] = baseline.Wall() * 1e3 / n;
    state.counters[baselineName + "CpuMs"] = baseline.Cpu() * 1e3 / n;
    state.counters["wallRatio"] = baseline.Wall() > 0 ? measured.Wall() / baseline.Wall() : 0;
    state.counters["cpuRatio"] = baseline.Cpu() > 0 ? measured.Cpu() / baseline.Cpu() : 0;
}

}  // namespace bench
