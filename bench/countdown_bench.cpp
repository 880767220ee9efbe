// The game through a physical map's countdown against Box2D alone on the
// same world, for every physical map of the level list.
//
// One iteration plays the map's winning strokes until its countdown starts
// (not timed), copies every Box2D body of the game at that moment into a
// world of its own, then times
//   - the game: frames (logic, sequences, sensors, physics, contact
//     callbacks; no drawing) from there until the countdown is over;
//   - Box2D alone: the copy stepped as many 0.02 s steps as the game took,
//     with the game's layer matrix as its contact filter, so it finds the
//     same contacts.
// Time and CPU are the game's; the counters add Box2D's and the ratios
// (wall and main-thread CPU). Aim: cpuRatio at most 1.5 on every map.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/solution_player.h"
#include "app/stroke_player.h"
#include "app/tool_game.h"
#include "bench/split_timer.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/time/clock.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "level/recorded_stroke.h"

namespace {

using rubout::app::ToolGame;

// The countdown lasts 5 s; a window longer than this means it never ended.
constexpr double kLongestWindow = 20;
// The end of a level plays out over a few seconds (its parts, the popup);
// loading the map again before then would leave that to the next attempt.
constexpr double kEndGrace = 12;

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

// The game's layer matrix, for fixtures that carry their layer + 1 (0: none).
class LayerMatrix final : public b2ContactFilter {
  public:
    explicit LayerMatrix(const engine::PhysicsWorld& physics) : physics(physics) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        uintptr_t la = a->GetUserData().pointer, lb = b->GetUserData().pointer;
        return !la || !lb || physics.GetLayerCollision(static_cast<int>(la - 1), static_cast<int>(lb - 1));
    }

  private:
    const engine::PhysicsWorld& physics;
};

struct Copy {
    std::unique_ptr<LayerMatrix> filter;
    std::unique_ptr<b2World> world;
};

// Every body of the game's world with its fixtures, as they are now.
Copy CopyBodies(engine::PhysicsWorld& physics) {
    b2World& from = physics.Box2D();
    Copy copy{std::make_unique<LayerMatrix>(physics), std::make_unique<b2World>(from.GetGravity())};
    copy.world->SetContactFilter(copy.filter.get());
    copy.world->SetAllowSleeping(from.GetAllowSleeping());
    copy.world->SetWarmStarting(from.GetWarmStarting());
    copy.world->SetContinuousPhysics(from.GetContinuousPhysics());
    copy.world->SetSubStepping(from.GetSubStepping());
    for (b2Body* body = from.GetBodyList(); body; body = body->GetNext()) {
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearVelocity = body->GetLinearVelocity();
        def.angularVelocity = body->GetAngularVelocity();
        def.linearDamping = body->GetLinearDamping();
        def.angularDamping = body->GetAngularDamping();
        def.allowSleep = body->IsSleepingAllowed();
        def.awake = body->IsAwake();
        def.enabled = body->IsEnabled();
        def.fixedRotation = body->IsFixedRotation();
        def.bullet = body->IsBullet();
        def.gravityScale = body->GetGravityScale();
        b2Body* made = copy.world->CreateBody(&def);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            b2FixtureDef fd;
            fd.shape = fixture->GetShape();
            fd.density = fixture->GetDensity();
            fd.friction = fixture->GetFriction();
            fd.restitution = fixture->GetRestitution();
            fd.restitutionThreshold = fixture->GetRestitutionThreshold();
            fd.isSensor = fixture->IsSensor();
            fd.filter = fixture->GetFilterData();
            auto* collider = reinterpret_cast<engine::Collider2D*>(fixture->GetUserData().pointer);
            if (collider) fd.userData.pointer = static_cast<uintptr_t>(collider->gameObject().Layer()) + 1;
            made->CreateFixture(&fd);
        }
        b2MassData mass;
        body->GetMassData(&mass);
        made->SetMassData(&mass);
    }
    return copy;
}

// The two timed parts, kept out of line so a profiler can be told to look at
// them alone (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*PlayCountdown*').
[[gnu::noinline]] void PlayCountdown(engine::World& world, double windowEnd) {
    while (InCountdown() && world.clock().FrameTime() < windowEnd) world.Frame();
}

[[gnu::noinline]] void StepAlone(b2World& world, uint64_t steps) {
    for (uint64_t i = 0; i < steps; ++i) world.Step(static_cast<float>(engine::Clock::kFixedStep), 8, 3);
}

void BM_CountdownAgainstBox2D(benchmark::State& state, int number, std::string name) {
    engine::log::SetStderrEnabled(false);
    ToolGame game(engine::ContentRoot(), 1);
    if (!game.Ready()) {
        engine::log::SetStderrEnabled(true);
        return state.SkipWithError(game.problem.empty() ? "the content does not load" : game.problem.c_str());
    }
    engine::World& world = game.world();
    auto* physics = world.GetSubsystem<engine::PhysicsWorld>();
    bench::SplitTimer played, alone;
    double steps = 0, bodies = 0;
    int gameContacts = 0, box2dContacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!StartCountdown(world, number))
            return state.SkipWithError("the winning strokes start no countdown");
        Copy copy = CopyBodies(*physics);
        const uint64_t firstStep = world.clock().FixedStepCount();
        const double windowEnd = world.clock().FrameTime() + kLongestWindow;
        state.ResumeTiming();

        played.Start();
        PlayCountdown(world, windowEnd);
        played.Stop();

        state.PauseTiming();
        if (InCountdown()) return state.SkipWithError("the countdown did not end");
        const uint64_t taken = world.clock().FixedStepCount() - firstStep;
        gameContacts = physics->Box2D().GetContactCount();
        alone.Start();
        StepAlone(*copy.world, taken);
        alone.Stop();
        box2dContacts = copy.world->GetContactCount();
        steps += static_cast<double>(taken);
        bodies += copy.world->GetBodyCount();
        rubout::app::RunFramesUntil(world, kEndGrace, [] { return false; });
        state.ResumeTiming();
    }
    bench::ReportAgainstBaseline(state, played, alone, "box2d");
    const double n = static_cast<double>(state.iterations());
    state.counters["steps"] = steps / n;
    state.counters["bodies"] = bodies / n;
    state.counters["contacts"] = gameContacts;
    state.counters["box2dContacts"] = box2dContacts;
    state.SetLabel(name);
    engine::log::SetStderrEnabled(true);
}

// The physical maps of the level list, read from the content files: playing
// through the list first would leave its last map's state to the game measured.
std::vector<std::pair<int, std::string>> PhysicalMaps(const std::filesystem::path& content,
                                                      std::string& problem) {
    std::vector<std::pair<int, std::string>> found;
    try {
        const nlohmann::json list = nlohmann::json::parse(std::ifstream(content / "level_list.json"));
        for (const nlohmann::json& entry : list.at("Level")) {
            const std::string name = entry.at("name");
            const std::string file = entry.at("Level");
            const nlohmann::json level = nlohmann::json::parse(std::ifstream(content / (file + ".json")));
            for (const nlohmann::json& component :
                 level.at("objects").at(0).value("components", nlohmann::json::array()))
                if (component.value("type", "") == "Map" &&
                    component.value("fields", nlohmann::json::object()).value("PhysicalMap", false))
                    if (int number = rubout::app::MapNumberOfName(name)) found.emplace_back(number, name);
        }
    } catch (const std::exception& e) {
        problem = std::string("the level list cannot be read: ") + e.what();
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string problem;
    const auto maps = PhysicalMaps(engine::ContentRoot(), problem);
    if (!problem.empty() || maps.empty()) {
        fprintf(stderr, "countdown_bench: %s\n",
                problem.empty() ? "no physical map in the level list" : problem.c_str());
        return 1;
    }
    for (const auto& [number, name] : maps)
        benchmark::RegisterBenchmark(("BM_CountdownAgainstBox2D/" + name).c_str(), BM_CountdownAgainstBox2D,
                                     number, name)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
