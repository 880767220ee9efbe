// Laying the masks of a 1-unit stroke that arrives in one frame, on a drawn
// map, with the pool warmed by earlier strokes. The goal: under 0.1 ms. Two
// baselines run alongside: the same number of masks cloned into an empty
// pool (what pooling saves), and the same number of plain moves of pooled
// objects (the least laying a mask can cost).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/log/log.h"
#include "tests/erase/erase_world.h"

namespace {

using erase_test::EraseWorld;
using erase_test::Vec2;

constexpr Vec2 kFrom{-2, 0};
constexpr Vec2 kTo{-1, 0};

struct DrawnMap {
    DrawnMap() {
        scene.CoverPlayArea();
        scene.Frame();
    }

    // One frame's worth of the stroke: from the last laid point to the finger.
    void Lay() {
        scene.tool->posCur = kFrom;
        scene.tool->endPos = kTo;
        scene.tool->LerpPos();
    }

    erase_test::QuietLog quiet;
    EraseWorld scene;
};

void BM_LayStrokeWarmPool(benchmark::State& state) {
    DrawnMap map;
    map.Lay();
    map.scene.tool->OffMask(false);
    for (auto _ : state) {
        map.Lay();
        state.PauseTiming();
        map.scene.tool->OffMask(false);
        state.ResumeTiming();
    }
    state.counters["masks"] = static_cast<double>(map.scene.tool->waitMask.size());
}
BENCHMARK(BM_LayStrokeWarmPool)->Unit(benchmark::kMicrosecond);

void BM_LayStrokeColdPool(benchmark::State& state) {
    DrawnMap map;
    for (auto _ : state) {
        map.Lay();
        state.PauseTiming();
        for (const auto& mask : map.scene.tool->usingMask) map.scene.world.Destroy(mask.Get());
        map.scene.tool->usingMask.clear();
        map.scene.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayStrokeColdPool)->Unit(benchmark::kMicrosecond);

void BM_PlainMovesOfAsManyObjects(benchmark::State& state) {
    DrawnMap map;
    map.Lay();
    std::vector<engine::GameObject*> pieces;
    for (const auto& mask : map.scene.tool->usingMask) pieces.push_back(mask.Get());
    map.scene.tool->OffMask(false);
    for (auto _ : state) {
        Vec2 at = kFrom;
        for (engine::GameObject* piece : pieces) {
            at.x += 0.05f;
            piece->transform().SetPosition({at, 0});
            piece->SetActive(true);
        }
        state.PauseTiming();
        for (engine::GameObject* piece : pieces) piece->SetActive(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainMovesOfAsManyObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
