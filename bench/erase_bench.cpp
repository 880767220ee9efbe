// Laying the masks of a 1-unit stroke that arrives in one frame, on a drawn
// map, with the pool warmed by earlier strokes. The goal: under 0.1 ms. Two
// baselines run alongside: the same number of masks cloned into an empty
// pool (what pooling saves), and the same number of plain moves of pooled
// objects (the least laying a mask can cost).
//
// Lifting the finger over a stroke that is taken back: 20,000 laid masks go
// back to the pool, and the frame after draws without them (a headless
// renderer keeps the masks as the game's does). The goal: under 2 ms. The
// baseline, in the same iterations, hides the same pieces with plain
// SetActive(false) and draws the same frame. "contained:1" is the costlier
// map: its drawing keeps the masks laid over it under a container of its
// own, from where the pool takes them back.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/split_timer.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "tests/erase/erase_world.h"

namespace {

using erase_test::EraseWorld;
using erase_test::Vec2;

constexpr Vec2 kFrom{-2, 0};
constexpr Vec2 kTo{-1, 0};

struct DrawnMap {
    // `contained`: the masks go under a container of the drawing's.
    explicit DrawnMap(bool contained = false) {
        scene.CoverPlayArea();
        if (contained)
            if (engine::GameObject* drawing = scene.level->FindChild("Drawing")) {
                auto* contain = drawing->AddComponent<MaskContain>();
                contain->maskContain = scene.world.CreateObject("Contain", scene.level);
            }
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

// Lays `count` masks over the play area, row after row, as a long scribble would.
void LayMany(DrawnMap& map, int count) {
    scratch& tool = *map.scene.tool;
    float y = 5.5f;
    while (tool.usingMask.size() < static_cast<size_t>(count)) {
        tool.posCur = {-4.5f, y};
        tool.endPos = {4.5f, y};
        tool.LerpPos();
        y = y < -5.5f ? 5.5f : y - 0.3f;
    }
}

void BM_LiftOverLaidMasks(benchmark::State& state) {
    DrawnMap map(state.range(1) != 0);
    auto& renderer = map.scene.world.AddSubsystem<engine::Renderer>(
        engine::RenderOptions{.contentRoot = erase_test::ContentRoot()});
    if (!renderer.Initialise())
        return state.SkipWithError(("no offscreen GL context: " + renderer.LastError()).c_str());
    const int count = static_cast<int>(state.range(0));
    scratch& tool = *map.scene.tool;
    bench::SplitTimer lift, plain, call;
    std::vector<engine::GameObject*> pieces;
    for (auto _ : state) {
        state.PauseTiming();
        LayMany(map, count);
        map.scene.Frame();
        pieces.clear();
        for (const auto& mask : tool.usingMask) pieces.push_back(mask.Get());
        // The baseline first: the same pieces hidden plainly, then shown again.
        plain.Start();
        for (engine::GameObject* piece : pieces) piece->SetActive(false);
        map.scene.Frame();
        plain.Stop();
        for (engine::GameObject* piece : pieces) piece->SetActive(true);
        map.scene.Frame();
        state.ResumeTiming();

        lift.Start();
        call.Start();
        tool.OffMask(true);
        call.Stop();
        map.scene.Frame();
        lift.Stop();
    }
    bench::ReportAgainstBaseline(state, lift, plain, "plain");
    state.counters["masks"] = count;
    state.counters["callCpuMs"] = call.Cpu() * 1e3 / state.iterations();
}
BENCHMARK(BM_LiftOverLaidMasks)
    ->ArgNames({"masks", "contained"})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
