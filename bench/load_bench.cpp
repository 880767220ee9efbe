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
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/game.h"
#include "app/tool_game.h"
#include "bench_timing.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "level/map_controller.h"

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

// A game started as the player starts it, playing its first level.
struct Started {
    rubout::app::ScratchFolder folder;
    std::vector<engine::ContentError> errors;
    std::unique_ptr<Game> game;
    std::string problem;

    explicit Started(bool drawing) {
        game = Game::Create({.dataDir = folder.Path(),
                             .contentRoot = engine::ContentRoot(),
                             .simulatedClock = true,
                             .seed = 1,
                             .headless = true,
                             .openRenderer = drawing},
                            errors);
        if (!game) {
            problem = "the content does not load";
            return;
        }
        engine::World& w = game->world();
        if (!rubout::app::RunFramesUntil(w, rubout::app::ToolGame::kBootLimit, [&] {
                return w.ActiveScene() == rubout::app::kGameScene && rubout::app::LevelPlaying();
            }))
            problem = "the game did not reach its first level";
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
            if (!rubout::app::PickMap(world, m.number)) return state.SkipWithError(("cannot load " + m.name).c_str());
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
    state.counters["load_ms"] = worst.load.WallMs();
    state.counters["load_cpu_ms"] = worst.load.CpuMs();
    state.counters["clone_ms"] = worst.baseline.WallMs();
    state.counters["clone_cpu_ms"] = worst.baseline.CpuMs();
    state.counters["load_per_clone_cpu"] = worst.baseline.CpuMs() > 0 ? worst.load.CpuMs() / worst.baseline.CpuMs() : 0;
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
    if (!drawing) state.SetLabel("no offscreen GL context: no textures were made");
    else state.SetLabel(worst.name);
    state.counters["first_ms"] = worst.load.WallMs();
    state.counters["first_cpu_ms"] = worst.load.CpuMs();
    state.counters["again_ms"] = worst.baseline.WallMs();
    state.counters["again_cpu_ms"] = worst.baseline.CpuMs();
    state.counters["first_per_again_cpu"] = worst.baseline.CpuMs() > 0 ? worst.load.CpuMs() / worst.baseline.CpuMs() : 0;
}
BENCHMARK(BM_FirstLoadOfEveryMap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
