// One stamp of radius 0.3 units (30 pixels) into a 512 x 512 pixel sprite,
// with everything it causes (tracing again, the split check, pieces made,
// colliders rebuilt), against rebuilding the whole sprite's outlines, parts,
// pieces and colliders from scratch after the same stamp. Both run in each
// iteration on copies of the same sprite made outside the timing.
//
// The sprites are the ones a player makes:
//   fresh       a solid slab (the stamp only bites into it)
//   split       a slab cut through along its middle but for a bridge of 20
//               pixels, which the stamp cuts: the slab falls in two halves
//               (the costliest split: the piece that leaves is as big as
//               it can be)
//   holes/N     a slab that already has N holes of 8 pixels' radius
//
// Counters hold medians in milliseconds, wall and main-thread CPU, and the
// ratio rebuild / stamp of each. The goals: a splitting stamp under 1 ms and
// at least 4 times cheaper than the rebuild; a stamp into a sprite with 100
// holes under 0.5 ms. With an offscreen GL context, BM_StampUpload reports
// what the next frame sent to the GPU for a stamp (the whole texture is
// 1024 KB).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_timing.h"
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

constexpr int kSide = 512;
constexpr float kResolution = 100;  // 5.12 x 5.12 units
constexpr float kHalf = kSide / kResolution / 2;
constexpr float kRadius = 0.3f;
constexpr int kHoleRadius = 8;

enum class Kind { Fresh, Split, Holes };

// What one iteration cuts: the sprite's pixels before the stamp and where
// the stamp goes.
struct Case {
    engine::AlphaBitmap alpha;
    engine::Vec2 at;
};

void Disc(engine::AlphaBitmap& alpha, int cx, int cy, int r) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && alpha.Bounds().Contains(x, y))
                alpha.Set(x, y, 0);
}

engine::Vec2 PixelToWorld(float x, float y) { return {x / kResolution - kHalf, y / kResolution - kHalf}; }

Case MakeCase(Kind kind, int holes, engine::Random& rng) {
    Case c{engine::AlphaBitmap(kSide, kSide, 255), {}};
    if (kind == Kind::Split) {
        const int bridge = static_cast<int>(rng.Range(60.0f, static_cast<float>(kSide) - 60.0f));
        c.alpha.Fill({0, kSide / 2 - 6, bridge - 10, kSide / 2 + 6}, 0);
        c.alpha.Fill({bridge + 10, kSide / 2 - 6, kSide, kSide / 2 + 6}, 0);
        c.at = PixelToWorld(static_cast<float>(bridge), kSide / 2.0f);
        return c;
    }
    for (int i = 0; i < holes; ++i)
        Disc(c.alpha, static_cast<int>(rng.Range(0.0f, static_cast<float>(kSide))),
             static_cast<int>(rng.Range(0.0f, static_cast<float>(kSide))), kHoleRadius);
    // Anywhere on the sprite, edges and corners too.
    c.at = {rng.Range(-kHalf, kHalf), rng.Range(-kHalf, kHalf)};
    return c;
}

// A level object as a physical map has it before activation: held by a
// fixture at its bottom-left corner, with its collider and splitter.
struct Scene {
    engine::World world;
    engine::PhysicsWorld& physics = world.AddSubsystem<engine::PhysicsWorld>();
    engine::DestructibleSystem& system = engine::DestructibleSystem::Of(world);
    engine::Renderer& renderer = world.AddSubsystem<engine::Renderer>();
    bool drawing = false;
    engine::GameObject* slab = nullptr;
    engine::DestructibleSprite* sprite = nullptr;
    engine::RepeatStamp* stamp = nullptr;

    Scene() {
        drawing = renderer.Initialise();
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag(engine::Camera::kMainTag);
        cam->AddComponent<engine::Camera>();
        stamp = world.CreateObject("Stamp")->AddComponent<engine::RepeatStamp>();
        stamp->radius = kRadius;
    }

    void Reset(const engine::AlphaBitmap& alpha) {
        // Pieces of the last iteration go too.
        for (engine::DestructibleSprite* s : std::vector<engine::DestructibleSprite*>(system.Sprites()))
            world.Destroy(&s->gameObject());
        world.Frame();
        slab = world.CreateObject("Slab");
        // Through the setter: the body exists once the component is added,
        // and a pinned piece stands on a static body, as a level's does.
        slab->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType::Static);
        sprite = slab->AddComponent<engine::DestructibleSprite>();
        sprite->SetAlpha(alpha, kResolution, {-kHalf, -kHalf});
        slab->AddComponent<engine::DestructibleCollider>();
        slab->AddComponent<engine::DestructibleSplitter>();
        engine::GameObject* pin = world.CreateObject("Pin", slab);
        pin->transform().SetPosition({-kHalf + 0.05f, -kHalf + 0.05f, 0});
        pin->AddComponent<engine::Fixture>();
        world.Frame();  // traced, pinned and (with GL) uploaded whole
    }
};

// The stamp and what the next flush makes of it.
bench::Span TimeStamp(Scene& scene, engine::Vec2 at) {
    const bench::Stopwatch watch;
    scene.stamp->Stamp(at);
    scene.system.Flush();
    return watch.Elapsed();
}

// The same stamp, then everything made again from the pixels.
bench::Span TimeRebuild(Scene& scene, engine::Vec2 at) {
    scene.stamp->Stamp(at);
    const bench::Stopwatch watch;
    scene.sprite->RebuildFromScratch();
    return watch.Elapsed();
}

void Report(benchmark::State& state, const bench::Samples& stamps, const bench::Samples& rebuilds) {
    state.counters["stamp_ms"] = stamps.WallMs();
    state.counters["stamp_cpu_ms"] = stamps.CpuMs();
    state.counters["rebuild_ms"] = rebuilds.WallMs();
    state.counters["rebuild_cpu_ms"] = rebuilds.CpuMs();
    state.counters["rebuild_per_stamp"] = stamps.WallMs() > 0 ? rebuilds.WallMs() / stamps.WallMs() : 0;
    state.counters["rebuild_per_stamp_cpu"] = stamps.CpuMs() > 0 ? rebuilds.CpuMs() / stamps.CpuMs() : 0;
}

void StampVsRebuild(benchmark::State& state, Kind kind, int holes) {
    Scene scene;
    engine::Random rng{42};
    bench::Samples stamps, rebuilds;
    size_t pieces = 0;
    for (auto _ : state) {
        const Case c = MakeCase(kind, holes, rng);
        scene.Reset(c.alpha);
        const bench::Span stamp = TimeStamp(scene, c.at);
        stamps.Add(stamp);
        pieces += scene.system.Sprites().size();
        scene.Reset(c.alpha);
        const bench::Span rebuild = TimeRebuild(scene, c.at);
        rebuilds.Add(rebuild);
        state.SetIterationTime(stamp.wall + rebuild.wall);
    }
    Report(state, stamps, rebuilds);
    state.counters["sprites_after"] = static_cast<double>(pieces) / static_cast<double>(stamps.wall.size());
}

void BM_StampVsRebuild_Fresh(benchmark::State& state) { StampVsRebuild(state, Kind::Fresh, 0); }
void BM_StampVsRebuild_Split(benchmark::State& state) { StampVsRebuild(state, Kind::Split, 0); }
void BM_StampVsRebuild_Holes(benchmark::State& state) {
    StampVsRebuild(state, Kind::Holes, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_StampVsRebuild_Fresh)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_StampVsRebuild_Split)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_StampVsRebuild_Holes)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60);

void BM_StampUpload(benchmark::State& state) {
    Scene scene;
    engine::Random rng{42};
    double uploadBytes = 0;
    size_t frames = 0;
    for (auto _ : state) {
        const Case c = MakeCase(Kind::Fresh, 0, rng);
        scene.Reset(c.alpha);
        state.SetIterationTime(TimeStamp(scene, c.at).wall);
        scene.world.Frame();
        uploadBytes += static_cast<double>(scene.sprite->Texture().LastUploadBytes());
        ++frames;
    }
    if (!scene.drawing) return state.SkipWithError("no offscreen GL context: nothing is uploaded");
    state.counters["upload_kb"] = uploadBytes / static_cast<double>(frames) / 1024;
}
BENCHMARK(BM_StampUpload)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
