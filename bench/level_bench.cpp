// The level code against what it is built on, measured in the same run.
//
// Countdown: one second of the heaviest physical map while its countdown
// runs (60 frames of logic and physics, no drawing), against Box2D stepping
// copies of the same bodies for one second (50 steps) with nothing else.
// Aim: the game's second costs at most 1.5 times Box2D's.
//
// LoadMap: loading the largest map through the level controller (destroying
// the last clone, cloning, reading its descriptor and level data into the
// grid, the HUD and events), against cloning its template alone. Aim: a
// median under 2 ms.
//
// Both pick their map from the level list by counting what each template
// holds, so they follow the levels as they are authored.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/solution_player.h"
#include "app/stroke_player.h"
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
#include "level/recorded_stroke.h"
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

bool InCountdown() {
    return rubout::app::LevelPlaying() && MapController::map->drawnOne && MapController::map->countdown > 0;
}

// Loads the map afresh and plays its winning strokes until the countdown runs.
bool StartCountdown(engine::World& world, int number) {
    if (!rubout::app::PickMap(world, number)) return false;
    std::vector<rubout::app::FingerStep> steps;
    for (const RecordedStroke* s : StrokesFor(rubout::app::CurrentMap()->Pop(), "win"))
        steps.push_back(rubout::app::FingerStepOf(*s));
    rubout::app::StrokePlayer player(world, rubout::app::TapStoryAnswer);
    player.Play(std::move(steps));
    return rubout::app::RunFramesUntil(world, 30, [&] {
        player.Tick();
        return InCountdown();
    });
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

// The heaviest physical map, played into its countdown; none (the benchmark
// skipped with the reason) when there is no such map or it does not start.
std::optional<Pick> StartHeaviestCountdown(engine::World& world, benchmark::State& state) {
    std::optional<Pick> pick = PickMapBy(world, true);
    if (!pick) {
        state.SkipWithError("no physical map in the level list");
        return std::nullopt;
    }
    if (!StartCountdown(world, pick->number)) {
        state.SkipWithError("its winning strokes start no countdown");
        return std::nullopt;
    }
    return pick;
}

void BM_CountdownSecondOfHeaviestPhysicalMap(benchmark::State& state) {
    Fixture f;
    if (!f.Ready(state)) return;
    engine::World& world = f.game->world();
    std::optional<Pick> pick = StartHeaviestCountdown(world, state);
    if (!pick) return;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            if (!InCountdown()) {
                state.PauseTiming();
                const bool started = StartCountdown(world, pick->number);
                state.ResumeTiming();
                if (!started) return state.SkipWithError("the countdown did not start again");
            }
            world.Frame();
        }
    }
    state.SetLabel(pick->name);
}

// Copies every body of `from` with its fixtures into a world of its own.
std::unique_ptr<b2World> CopyBodies(b2World& from) {
    auto copy = std::make_unique<b2World>(from.GetGravity());
    for (b2Body* body = from.GetBodyList(); body; body = body->GetNext()) {
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearVelocity = body->GetLinearVelocity();
        def.angularVelocity = body->GetAngularVelocity();
        def.linearDamping = body->GetLinearDamping();
        def.angularDamping = body->GetAngularDamping();
        def.awake = body->IsAwake();
        def.enabled = body->IsEnabled();
        def.fixedRotation = body->IsFixedRotation();
        def.bullet = body->IsBullet();
        def.gravityScale = body->GetGravityScale();
        b2Body* made = copy->CreateBody(&def);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            b2FixtureDef fd;
            fd.shape = fixture->GetShape();
            fd.density = fixture->GetDensity();
            fd.friction = fixture->GetFriction();
            fd.restitution = fixture->GetRestitution();
            fd.isSensor = fixture->IsSensor();
            fd.filter = fixture->GetFilterData();
            made->CreateFixture(&fd);
        }
        b2MassData mass;
        body->GetMassData(&mass);
        made->SetMassData(&mass);
    }
    return copy;
}

void BM_CountdownSecondBox2DAlone(benchmark::State& state) {
    Fixture f;
    if (!f.Ready(state)) return;
    engine::World& world = f.game->world();
    std::optional<Pick> pick = StartHeaviestCountdown(world, state);
    if (!pick) return;
    b2World& live = world.GetSubsystem<engine::PhysicsWorld>()->Box2D();
    std::unique_ptr<b2World> copy = CopyBodies(live);
    double simulated = 0;
    for (auto _ : state) {
        // The game's countdown lasts 5 s; start again from the same bodies as it does.
        if (simulated >= 4) {
            state.PauseTiming();
            copy = CopyBodies(live);
            simulated = 0;
            state.ResumeTiming();
        }
        for (int step = 0; step < 50; ++step) copy->Step(0.02f, 8, 3);
        simulated += 1;
    }
    state.counters["bodies"] = static_cast<double>(copy->GetBodyCount());
    state.SetLabel(pick->name);
}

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

BENCHMARK(BM_CountdownSecondOfHeaviestPhysicalMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountdownSecondBox2DAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapLargest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InstantiateLargestAlone)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
