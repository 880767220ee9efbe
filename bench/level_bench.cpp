// The level code against what it is built on, measured in the same run.
// (The countdown of physical maps against Box2D is in countdown_bench.cpp.)
//
// LoadMap: loading the largest map through the level controller (destroying
// the last clone, cloning, reading its descriptor and level data into the
// grid, the HUD and events), against cloning its template alone. Aim: a
// median under 2 ms.
//
// Both pick their map from the level list by counting what each template
// holds, so they follow the levels as they are authored.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/tool_game.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "ui/ui_controller.h"

namespace {

using rubout::app::ToolGame;

struct Pick {
    std::string name;
    int number = 0;
    const engine::Template* level = nullptr;
};

// The physical map with the most bodies, or the map with the most objects.
std::optional<Pick> PickMapBy(engine::World& world, bool physicalByBodies) {
    std::optional<Pick> best;
    size_t bestCount = 0;
    engine::GameObject* holder = world.CreateObject("Bench holder");
    holder->SetActive(false);
    for (const LevelNormal& entry : MapController::map->levelList.Level) {
        if (!entry.Level) continue;
        const int number = rubout::app::MapNumberOfName(entry.name);
        if (number == 0) continue;
        size_t count = entry.Level->ObjectCount();
        if (physicalByBodies) {
            engine::GameObject* root = engine::Instantiate(world, *entry.Level, holder);
            const Map* map = root ? root->GetComponent<Map>() : nullptr;
            count = map && map->PhysicalMap
                        ? root->GetComponentsInChildren<engine::Rigidbody2D>(true).size() +
                              map->ObjCanErase.size()
                        : 0;
            if (root) world.Destroy(root);
        }
        if (count > bestCount) {
            bestCount = count;
            best = Pick{entry.name, number, entry.Level};
        }
    }
    world.Destroy(holder);
    world.Frame();
    return best;
}

struct Fixture {
    Fixture() {
        engine::log::SetStderrEnabled(false);
        game = std::make_unique<ToolGame>(engine::ContentRoot(), 1);
    }
    ~Fixture() {
        game.reset();
        engine::log::SetStderrEnabled(true);
    }
    bool Ready(benchmark::State& state) {
        if (game->Ready()) return true;
        state.SkipWithError(game->problem.empty() ? "the content does not load" : game->problem.c_str());
        return false;
    }
    std::unique_ptr<ToolGame> game;
};

void BM_LoadMapLargest(benchmark::State& state) {
    Fixture f;
    if (!f.Ready(state)) return;
    engine::World& world = f.game->world();
    std::optional<Pick> pick = PickMapBy(world, false);
    if (!pick) return state.SkipWithError("no map in the level list");
    if (!rubout::app::PickMap(world, pick->number)) return state.SkipWithError("the map does not load");
    for (auto _ : state) {
        MapController::map->LoadMap(false, 0, false, false, true);
        state.PauseTiming();
        world.Frame();  // the last clone goes at the end of a frame
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(pick->level->ObjectCount());
    state.SetLabel(pick->name);
}

void BM_InstantiateLargestAlone(benchmark::State& state) {
    Fixture f;
    if (!f.Ready(state)) return;
    engine::World& world = f.game->world();
    std::optional<Pick> pick = PickMapBy(world, false);
    if (!pick) return state.SkipWithError("no map in the level list");
    engine::GameObject* parent = MapController::map->objContain.Get();
    for (auto _ : state) {
        engine::GameObject* clone = engine::Instantiate(world, *pick->level, parent);
        state.PauseTiming();
        world.Destroy(clone);
        world.Frame();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(pick->level->ObjectCount());
    state.SetLabel(pick->name);
}

BENCHMARK(BM_LoadMapLargest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InstantiateLargestAlone)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
