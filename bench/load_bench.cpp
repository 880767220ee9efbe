// Loading each map of the level list, measured for every map so the
// costliest one is reported, whatever makes it costly (objects, pictures to
// draw, destructible sprites to trace).
//
//   BM_LoadEveryMapWarm     each map loaded again and again through the
//                           level controller (destroying the last clone,
//                           cloning, reading its level data into the grid,
//                           the HUD and events), against cloning its template
//                           alone, in the same game. Reports the costliest
//                           map: medians of wall and main-thread CPU time of
//                           both and their ratio. Aim: every map under 1 ms.
//   BM_FirstLoadOfEveryMap  each map loaded for the first time in a game just
//                           started, with drawing on (an offscreen GL context),
//                           so its pictures are drawn and its textures made:
//                           the load and the frame that first shows it, in
//                           main-thread CPU. Reports the costliest map. Aim:
//                           under 30 ms. Its baseline is the warm load of the
//                           same map in the same game, right after.
//   BM_PlayThroughFrames    a game started with drawing on plays every map
//                           of the level list in turn, through its recorded
//                           winning strokes, until its win popup has shown
//                           for a second. Every frame after the loading
//                           screen is timed: the slowest in main-thread CPU
//                           (and where it was), against the median frame,
//                           and where every frame over 16 ms was.
//                           Aim: none over 16 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/game.h"
#include "app/solution_player.h"
#include "app/stroke_player.h"
#include "app/tool_game.h"
#include "bench_timing.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/recorded_stroke.h"
#include "progress/pref_manager.h"

namespace {

using rubout::app::Game;

struct MapEntry {
    std::string name;
    int number = 0;
    const engine::Template* level = nullptr;
};

std::vector<MapEntry> EveryMap() {
    std::vector<MapEntry> out;
    for (const LevelNormal& entry : MapController::map->levelList.Level) {
        const int number = rubout::app::MapNumberOfName(entry.name);
        if (entry.Level && number != 0) out.push_back({entry.name, number, entry.Level});
    }
    return out;
}

// A data folder of the benchmark's own, gone with it.
class DataFolder {
  public:
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rubout_load_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~DataFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
};

// A game started as the player starts it, with a store on disk, playing its
// first level.
struct Started {
    DataFolder folder;
    std::vector<engine::ContentError> errors;
    std::unique_ptr<Game> game;
    std::string problem;

    // `frame`, when given, runs each frame from the first of the game scene on.
    explicit Started(bool drawing, const std::function<void(engine::World&)>& frame = {}) {
        game = Game::Create({.dataDir = folder.Path(),
                             .contentRoot = engine::ContentRoot(),
                             .simulatedClock = true,
                             .seed = 1,
                             .headless = true,
                             .openRenderer = drawing,
                             // A fresh device in the EEA would wait on the consent
                             // form; answered up front, no ad comes between the maps.
                             .consent = "reject-all"},
                            errors);
        if (!game) {
            problem = "the content does not load";
            return;
        }
        engine::World& w = game->world();
        const double start = w.clock().FrameTime();
        while (!(w.ActiveScene() == rubout::app::kGameScene && rubout::app::LevelPlaying())) {
            if (w.clock().FrameTime() - start > rubout::app::ToolGame::kBootLimit) {
                problem = "the game did not reach its first level";
                return;
            }
            if (frame && w.ActiveScene() == rubout::app::kGameScene)
                frame(w);
            else
                w.Frame();
        }
    }
};

struct Quiet {
    Quiet() { engine::log::SetStderrEnabled(false); }
    ~Quiet() { engine::log::SetStderrEnabled(true); }
};

struct Costliest {
    std::string name;
    bench::Samples load, baseline;
    void Offer(const std::string& map, const bench::Samples& l, const bench::Samples& b) {
        if (!name.empty() && l.CpuMs() <= load.CpuMs()) return;
        name = map;
        load = l;
        baseline = b;
    }
    // The costliest map's two times, wall and CPU, as "<load>_ms",
    // "<load>_cpu_ms", the same for the baseline, and the CPU ratio.
    void Report(benchmark::State& state, const std::string& loadName, const std::string& baselineName,
                const std::string& ratioName) const {
        state.counters[loadName + "_ms"] = load.WallMs();
        state.counters[loadName + "_cpu_ms"] = load.CpuMs();
        state.counters[baselineName + "_ms"] = baseline.WallMs();
        state.counters[baselineName + "_cpu_ms"] = baseline.CpuMs();
        state.counters[ratioName] = baseline.CpuMs() > 0 ? load.CpuMs() / baseline.CpuMs() : 0;
    }
};

void BM_LoadEveryMapWarm(benchmark::State& state) {
    Quiet quiet;
    Started s(false);
    if (!s.problem.empty()) return state.SkipWithError(s.problem.c_str());
    engine::World& world = s.game->world();
    const std::vector<MapEntry> maps = EveryMap();
    if (maps.empty()) return state.SkipWithError("no map in the level list");
    constexpr int kLoads = 20;
    Costliest worst;
    for (auto _ : state) {
        worst = {};
        for (const MapEntry& m : maps) {
            if (!rubout::app::PickMap(world, m.number))
                return state.SkipWithError(("cannot load " + m.name).c_str());
            world.Frame();
            bench::Samples loads, clones;
            for (int i = 0; i < kLoads; ++i) {
                const bench::Stopwatch watch;
                MapController::map->LoadMap(false, 0, false, false, true);
                loads.Add(watch.Elapsed());
                world.Frame();  // the last clone goes at the end of a frame
            }
            engine::GameObject* parent = MapController::map->objContain.Get();
            for (int i = 0; i < kLoads; ++i) {
                const bench::Stopwatch watch;
                engine::GameObject* clone = engine::Instantiate(world, *m.level, parent);
                clones.Add(watch.Elapsed());
                world.Destroy(clone);
                world.Frame();
            }
            worst.Offer(m.name, loads, clones);
        }
    }
    state.SetLabel(worst.name);
    worst.Report(state, "load", "clone", "load_per_clone_cpu");
    state.counters["maps"] = static_cast<double>(maps.size());
}
BENCHMARK(BM_LoadEveryMapWarm)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstLoadOfEveryMap(benchmark::State& state) {
    Quiet quiet;
    std::vector<MapEntry> maps;
    {
        Started probe(false);
        if (!probe.problem.empty()) return state.SkipWithError(probe.problem.c_str());
        maps = EveryMap();
    }
    if (maps.empty()) return state.SkipWithError("no map in the level list");
    Costliest worst;
    bool drawing = true;
    for (auto _ : state) {
        worst = {};
        for (const MapEntry& m : maps) {
            Started s(true);
            if (!s.problem.empty()) return state.SkipWithError(s.problem.c_str());
            drawing = drawing && s.game->renderer();
            engine::World& world = s.game->world();
            bench::Samples first, warm;
            {
                const bench::Stopwatch watch;
                if (!rubout::app::PickMap(world, m.number))
                    return state.SkipWithError(("cannot load " + m.name).c_str());
                world.Frame();  // the first frame that shows it, textures and all
                first.Add(watch.Elapsed());
            }
            {
                const bench::Stopwatch watch;
                rubout::app::PickMap(world, m.number);
                world.Frame();
                warm.Add(watch.Elapsed());
            }
            worst.Offer(m.name, first, warm);
        }
    }
    if (!drawing)
        state.SetLabel("no offscreen GL context: no textures were made");
    else
        state.SetLabel(worst.name);
    worst.Report(state, "first", "again", "first_per_again_cpu");
}
BENCHMARK(BM_FirstLoadOfEveryMap)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlayThroughFrames(benchmark::State& state) {
    Quiet quiet;
    constexpr double kFrameBudgetMs = 16;
    bench::Samples frames;
    std::string slowestAt;
    double slowest = -1;
    size_t over = 0;
    std::string overAt;  // where the frames over budget were, in order
    bool drawing = true;
    for (auto _ : state) {
        engine::World* current = nullptr;
        auto timed = [&](const std::string& where) {
            const bench::Stopwatch watch;
            current->Frame();
            const bench::Span span = watch.Elapsed();
            frames.Add(span);
            if (span.cpu * 1e3 > kFrameBudgetMs) {
                ++over;
                overAt += (overAt.empty() ? "" : ", ") + where + " (" +
                          std::to_string(std::lround(span.cpu * 1e3)) + " ms)";
            }
            if (span.cpu > slowest) {
                slowest = span.cpu;
                slowestAt = where;
            }
        };
        // From the first frame of the game scene: what follows the loading screen.
        Started s(true, [&](engine::World& w) {
            current = &w;
            timed("game scene start");
        });
        if (!s.problem.empty()) return state.SkipWithError(s.problem.c_str());
        drawing = s.game->renderer() != nullptr;
        engine::World& world = s.game->world();
        current = &world;
        for (const MapEntry& m : EveryMap()) {
            // The load itself is a frame the player sees too.
            world.Post([&] {
                PrefManager::pref->SetCurrentLevel(m.number);
                PrefManager::pref->SetCurrentMap(m.number);
                MapController::map->isShowNoti = true;
                MapController::map->LoadMap(false, 0, false, false, true);
            });
            timed(m.name + " load");
            if (!rubout::app::LevelPlaying()) return state.SkipWithError(("cannot load " + m.name).c_str());
            std::vector<rubout::app::FingerStep> steps;
            for (const RecordedStroke* stroke : StrokesFor(rubout::app::CurrentMap()->Pop(), "win"))
                steps.push_back(rubout::app::FingerStepOf(*stroke));
            rubout::app::StrokePlayer player(world, rubout::app::TapStoryAnswer);
            player.Play(std::move(steps));
            const double start = world.clock().FrameTime();
            double wonAt = -1;
            for (int frame = 0; world.clock().FrameTime() - start < rubout::app::SolutionPlayer::kPlayLimit;
                 ++frame) {
                player.Tick();
                const bool won = rubout::app::WinPopupShowing();
                if (won && wonAt < 0) wonAt = world.clock().FrameTime();
                if (won && world.clock().FrameTime() - wonAt >= rubout::app::SolutionPlayer::kAfterWin) break;
                timed(m.name + (won ? " win popup" : " play") + " frame " + std::to_string(frame));
            }
            if (wonAt < 0) return state.SkipWithError((m.name + " was not won").c_str());
        }
    }
    if (!drawing)
        state.SetLabel("no offscreen GL context: nothing was drawn");
    else
        state.SetLabel("slowest: " + slowestAt + (overAt.empty() ? "" : "; over 16 ms: " + overAt));
    state.counters["slowest_frame_cpu_ms"] = slowest * 1e3;
    state.counters["median_frame_cpu_ms"] = frames.CpuMs();
    state.counters["slowest_frame_ms"] = bench::MaxMs(frames.wall);
    state.counters["frames"] = static_cast<double>(frames.cpu.size());
    state.counters["frames_over_16ms_cpu"] = static_cast<double>(over);
}
BENCHMARK(BM_PlayThroughFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
