// What a frame costs with 1,000 idle objects in the scene, against the same
// frame with an empty scene. The goal: the difference stays under 50 us.
//
// BM_FrameWithHiddenPool: a world holding 20,000 hidden pooled objects (the
// masks strokes leave in the pool) against an empty world, frame for frame
// in the same iterations; hidden objects should cost nothing.
#include <benchmark/benchmark.h>

#include "bench/split_timer.h"
#include "engine/core/world.h"

namespace {

// Typical scenery: a component with state but no per-frame work.
struct Scenery : engine::Component {
    int value = 0;
};

// A component that does have an Update, but nothing to do in it this frame.
struct Waiting : engine::Component {
    bool armed = false;
    void Update() override {
        if (armed) benchmark::DoNotOptimize(this);
    }
};

template <class C>
void Fill(engine::World& world, int count) {
    engine::GameObject* parent = world.CreateObject("Level");
    for (int i = 0; i < count; ++i) {
        // Small trees, as a level template has them.
        engine::GameObject* o = world.CreateObject("Piece", i % 10 == 0 ? nullptr : parent);
        o->AddComponent<C>();
    }
}

void BM_FrameEmptyScene(benchmark::State& state) {
    engine::World world;
    world.Frame();
    for (auto _ : state) world.Frame();
}
BENCHMARK(BM_FrameEmptyScene);

void BM_Frame1000IdleObjects(benchmark::State& state) {
    engine::World world;
    Fill<Scenery>(world, 1000);
    world.Frame();
    for (auto _ : state) world.Frame();
}
BENCHMARK(BM_Frame1000IdleObjects);

void BM_Frame1000WaitingUpdates(benchmark::State& state) {
    engine::World world;
    Fill<Waiting>(world, 1000);
    world.Frame();
    for (auto _ : state) world.Frame();
}
BENCHMARK(BM_Frame1000WaitingUpdates);

void BM_FrameWithHiddenPool(benchmark::State& state) {
    engine::World pooled, empty;
    engine::GameObject* pool = pooled.CreateObject("Masks");
    for (int i = 0; i < 20000; ++i) {
        engine::GameObject* o = pooled.CreateObject("Mask", pool);
        o->AddComponent<Scenery>();
        o->SetActive(false);
    }
    pooled.Frame();
    empty.Frame();
    bench::SplitTimer measured, baseline;
    for (auto _ : state) {
        measured.Start();
        pooled.Frame();
        measured.Stop();
        baseline.Start();
        empty.Frame();
        baseline.Stop();
    }
    bench::ReportAgainstBaseline(state, measured, baseline, "empty");
}
BENCHMARK(BM_FrameWithHiddenPool);

}  // namespace

BENCHMARK_MAIN();
