// One frame of a drawn map at the full 1080 x 1920 reference size, headless:
// a full-screen drawing (visible outside masks) over a full-screen picture
// (visible inside masks), with brush masks laid along a stroke. Each
// iteration draws one frame of the scene measured and one frame of the same
// scene with no masks (the baseline), side by side, each ended with glFinish
// so the GPU's work is in the wall time. The driver rasterises on threads of
// its own, so the main thread's CPU time is what our mask bookkeeping costs;
// both are reported, with the ratios to the baseline.
//
//   BM_MapFrame/masks:5000     5,000 laid masks, as a map looks between strokes
//                              (aim: cpuRatio at most 1.2)
//   BM_StrokeGrowing           the same while the finger lays 4 more a frame
//   BM_PooledMasksReused       the same while 4 pooled masks a frame are taken
//                              from the stroke's start and laid again elsewhere
//   BM_MasksRedrawnEachFrame   the worst case: the view creeps every frame, so
//                              every mask is drawn into the stencil again
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/split_timer.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

namespace {

namespace fs = std::filesystem;

// Art shaped like a map's: a full-screen picture with some detail, a drawing
// over it, and a round brush of 60 px (0.6 world units).
fs::path WriteArt() {
    static int scenes = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("rubout_render_bench_" + std::to_string(::getpid()) + "_" + std::to_string(++scenes));
    fs::create_directories(dir);
    std::ofstream(dir / "picture.svg")
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920">
  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#ffd27f"/><stop offset="1" stop-color="#ff6f61"/></linearGradient></defs>
  <rect width="1080" height="1920" fill="url(#g)"/>
  <circle cx="540" cy="800" r="300" fill="#3a7bd5"/>
  <path d="M100 1500 Q540 1200 980 1500 L980 1800 L100 1800 Z" fill="#2e8b57"/>
</svg>)svg";
    std::ofstream(dir / "drawing.svg")
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920">
  <rect width="1080" height="1920" fill="#f4f1ea"/>
  <g fill="none" stroke="#333" stroke-width="12">
    <circle cx="540" cy="800" r="300"/><path d="M100 1500 Q540 1200 980 1500"/></g>
</svg>)svg";
    std::ofstream(dir / "render.json") << R"({"sortingLayers": ["Background", "Default", "Map", "UI"]})";
    std::ofstream(dir / "brush.svg") << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60">
  <circle cx="30" cy="30" r="30" fill="#fff"/>
</svg>)svg";
    return dir;
}

struct Scene {
    explicit Scene(int maskCount, int hiddenMasks = 0) {
        art = WriteArt();
        engine::RenderOptions options;  // headless 1080 x 1920
        options.contentRoot = art;
        renderer = &world.AddSubsystem<engine::Renderer>(options);
        ok = renderer->Initialise();
        if (!ok) return;
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag(engine::Camera::kMainTag);
        cam->AddComponent<engine::Camera>();
        Add("picture.svg", engine::MaskInteraction::VisibleInsideMask, 0);
        Add("drawing.svg", engine::MaskInteraction::VisibleOutsideMask, 1);
        // A stroke rubbing back and forth over the whole map.
        engine::GameObject* stroke = world.CreateObject("Stroke");
        for (int i = 0; i < maskCount + hiddenMasks; ++i) {
            float t = static_cast<float>(i % 5000) / 5000.0f;
            float x = -4.8f + 9.6f * std::fabs(std::fmod(t * 24, 2.0f) - 1.0f);
            float y = 9.0f - 18.0f * t;
            engine::GameObject* o = world.CreateObject("Mask", stroke);
            o->transform().SetLocalPosition({x, y, 0});
            o->AddComponent<engine::SpriteMask>()->SetSprite("brush.svg");
            if (i >= maskCount) {
                o->SetActive(false);
                pool.push_back(o);
            }
        }
        // Warm up: textures made, buffers at their size.
        for (int i = 0; i < 3; ++i) world.Frame();
        renderer->Finish();
    }
    ~Scene() { fs::remove_all(art); }
    void Add(const char* file, engine::MaskInteraction interaction, int order) {
        auto* s = world.CreateObject(file)->AddComponent<engine::SpriteRenderer>();
        s->SetSprite(file);
        s->maskInteraction = interaction;
        s->sortingOrder = order;
    }

    fs::path art;
    engine::World world;
    std::vector<engine::GameObject*> pool;  // hidden masks, shown as a stroke goes on
    engine::Renderer* renderer = nullptr;
    bool ok = false;
};

// The maskless scene, drawn beside the one measured.
struct Baseline {
    Scene scene{0};
    bench::SplitTimer timer;
    void Frame() {
        timer.Start();
        scene.world.Frame();
        scene.renderer->Finish();
        timer.Stop();
    }
};

bool Ready(benchmark::State& state, const Scene& a, const Scene& b) {
    for (const Scene* s : {&a, &b})
        if (!s->ok) {
            state.SkipWithError(("no offscreen GL context: " + s->renderer->LastError()).c_str());
            return false;
        }
    return true;
}

// Runs `change` and a frame of the measured scene, then a frame of the baseline.
template <class Change>
void Measure(benchmark::State& state, Scene& scene, Baseline& base, Change&& change) {
    bench::SplitTimer measured;
    for (auto _ : state) {
        measured.Start();
        change();
        scene.world.Frame();
        scene.renderer->Finish();
        measured.Stop();
        state.PauseTiming();  // the columns show the scene measured; the counters show both
        base.Frame();
        state.ResumeTiming();
    }
    bench::ReportAgainstBaseline(state, measured, base.timer, "maskless");
    state.counters["masks"] = static_cast<double>(scene.renderer->LastFrame().masks);
    state.counters["masksDrawn"] = static_cast<double>(scene.renderer->LastFrame().masksDrawn);
}

void BM_MapFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    Baseline base;
    if (!Ready(state, scene, base.scene)) return;
    Measure(state, scene, base, [] {});
}
BENCHMARK(BM_MapFrame)->ArgName("masks")->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StrokeGrowing(benchmark::State& state) {
    Scene scene(5000, 20000);
    Baseline base;
    if (!Ready(state, scene, base.scene)) return;
    size_t next = 0;
    Measure(state, scene, base, [&] {
        for (int i = 0; i < 4 && next < scene.pool.size(); ++i) scene.pool[next++]->SetActive(true);
    });
}
BENCHMARK(BM_StrokeGrowing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PooledMasksReused(benchmark::State& state) {
    Scene scene(5000);
    Baseline base;
    if (!Ready(state, scene, base.scene)) return;
    engine::GameObject* stroke = scene.world.Find("Stroke");
    size_t next = 0;
    float y = 0;
    Measure(state, scene, base, [&] {
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* o = stroke->Child(next++ % stroke->ChildCount());
            o->SetActive(false);
            y = y > 8 ? -8 : y + 0.05f;
            o->transform().SetLocalPosition({3.0f, y, 0});
            o->SetActive(true);
        }
    });
}
BENCHMARK(BM_PooledMasksReused)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MasksRedrawnEachFrame(benchmark::State& state) {
    Scene scene(5000);
    Baseline base;
    if (!Ready(state, scene, base.scene)) return;
    engine::Transform& camera = engine::Camera::Main(scene.world)->transform();
    float x = 0;
    Measure(state, scene, base, [&] {
        x = x > 0 ? -0.001f : 0.001f;
        camera.SetPosition({x, 0, -10});
    });
}
BENCHMARK(BM_MasksRedrawnEachFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
