// One stamp of radius 0.3 units (30 pixels) into a 512 x 512 pixel sprite,
// with everything it causes (tracing again, the split check, the collider
// rebuilt), against rebuilding the whole sprite's pieces and colliders from
// scratch after the same stamp. The goals: the median stamp under 0.5 ms and
// at least 4 times cheaper than the full rebuild.
//
//   BM_Stamp          one stamp at a random point of a fresh sprite, then
//                     the flush that applies it (as the end of a frame does)
//   BM_FullRebuild    the same sprite with that hole traced, decomposed and
//                     given colliders again from nothing
//   BM_StampVsRebuild both on the same sprites, reporting the two medians and
//                     their ratio
//
// Each iteration is timed by hand (the sprite is made fresh outside the
// timing); the counters hold medians in milliseconds. With an offscreen GL
// context, upload_kb is what the next frame sent to the GPU for the stamp
// (the whole texture is 1024 KB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_collider.h"
#include "engine/destructible/destructible_splitter.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/destructible_system.h"
#include "engine/destructible/fixture.h"
#include "engine/destructible/repeat_stamp.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 512;
constexpr float kResolution = 100;  // 5.12 x 5.12 units
constexpr float kRadius = 0.3f;

// A level object as a physical map has it before activation: held by a
// fixture, with its collider and splitter.
struct Scene {
    engine::World world;
    engine::PhysicsWorld& physics = world.AddSubsystem<engine::PhysicsWorld>();
    engine::DestructibleSystem& system = engine::DestructibleSystem::Of(world);
    engine::Renderer& renderer = world.AddSubsystem<engine::Renderer>();
    bool drawing = false;
    engine::DestructibleSprite* sprite = nullptr;
    engine::RepeatStamp* stamp = nullptr;
    engine::Random rng{42};

    Scene() {
        drawing = renderer.Initialise();
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag(engine::Camera::kMainTag);
        cam->AddComponent<engine::Camera>();
        stamp = world.CreateObject("Stamp")->AddComponent<engine::RepeatStamp>();
        stamp->radius = kRadius;
        Reset();
    }

    void Reset() {
        if (sprite) world.Destroy(&sprite->gameObject());
        world.Frame();
        engine::GameObject* o = world.CreateObject("Slab");
        o->AddComponent<engine::Rigidbody2D>()->bodyType = engine::BodyType::Static;
        sprite = o->AddComponent<engine::DestructibleSprite>();
        sprite->SetAlpha(engine::AlphaBitmap(kSide, kSide, 255), kResolution, {-2.56f, -2.56f});
        o->AddComponent<engine::DestructibleCollider>();
        o->AddComponent<engine::DestructibleSplitter>();
        engine::GameObject* pin = world.CreateObject("Pin", o);
        pin->transform().SetPosition({-2.5f, -2.5f, 0});
        pin->AddComponent<engine::Fixture>();
        world.Frame();  // traced, pinned and (with GL) uploaded whole
    }

    // Anywhere on the sprite, edges and corners too.
    engine::Vec2 RandomPoint() { return {rng.Range(-2.56f, 2.56f), rng.Range(-2.56f, 2.56f)}; }
};

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double MedianMs(std::vector<double> seconds) {
    if (seconds.empty()) return 0;
    std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2), seconds.end());
    return seconds[seconds.size() / 2] * 1e3;
}

void BM_Stamp(benchmark::State& state) {
    Scene scene;
    std::vector<double> times;
    double uploadBytes = 0;
    for (auto _ : state) {
        scene.Reset();
        const engine::Vec2 at = scene.RandomPoint();
        const auto start = Clock::now();
        scene.stamp->Stamp(at);
        scene.system.Flush();
        const double t = Seconds(start);
        state.SetIterationTime(t);
        times.push_back(t);
        scene.world.Frame();
        uploadBytes += static_cast<double>(scene.sprite->Texture().LastUploadBytes());
    }
    state.counters["median_ms"] = MedianMs(times);
    if (scene.drawing) state.counters["upload_kb"] = uploadBytes / static_cast<double>(times.size()) / 1024;
}
BENCHMARK(BM_Stamp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_FullRebuild(benchmark::State& state) {
    Scene scene;
    std::vector<double> times;
    for (auto _ : state) {
        scene.Reset();
        scene.stamp->Stamp(scene.RandomPoint());
        scene.system.Flush();
        const auto start = Clock::now();
        scene.sprite->RebuildFromScratch();
        const double t = Seconds(start);
        state.SetIterationTime(t);
        times.push_back(t);
    }
    state.counters["median_ms"] = MedianMs(times);
}
BENCHMARK(BM_FullRebuild)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_StampVsRebuild(benchmark::State& state) {
    Scene scene;
    std::vector<double> stamps, rebuilds;
    for (auto _ : state) {
        scene.Reset();
        auto start = Clock::now();
        scene.stamp->Stamp(scene.RandomPoint());
        scene.system.Flush();
        stamps.push_back(Seconds(start));
        start = Clock::now();
        scene.sprite->RebuildFromScratch();
        rebuilds.push_back(Seconds(start));
        state.SetIterationTime(stamps.back() + rebuilds.back());
    }
    const double stamp = MedianMs(stamps), rebuild = MedianMs(rebuilds);
    state.counters["stamp_ms"] = stamp;
    state.counters["rebuild_ms"] = rebuild;
    state.counters["rebuild_per_stamp"] = stamp > 0 ? rebuild / stamp : 0;
}
BENCHMARK(BM_StampVsRebuild)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
