// What the ads cost the player.
//
// Start-up: the framework's creation step, its start step and the priority
// wave's load requests, on the shipped units, against building the same
// world (device services, ad network, consent module) without it. The goal:
// the framework's own part stays under 1 ms.
//
// The full-screen ad: the frame that draws an interstitial's card over each
// map of the level list, against the game frame it replaces (the same
// frame with the card's canvas switched off), both drawn by the offscreen
// renderer in the same run, one after the other, each with the GPU's work.
// The goal: at most 1.2 times the game frame. Main-thread CPU and wall
// time, medians of many frames, of the map where the CPU ratio is highest;
// the highest wall ratio is reported too, with its map in the label. For
// comparison, the same map's ad frame with the level still drawn under the
// opaque card, as it was before ("over_world").
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/game.h"
#include "app/scratch_folder.h"
#include "app/tool_game.h"
#include "bench_timing.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/canvas.h"
#include "level/level_list.h"
#include "level/map_controller.h"
#include "platform/ad_network/ad_network.h"
#include "platform/consent/consent_module.h"
#include "platform/services.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/interstitial_ad_manager.h"
#include "sdk/services/firebase_manager.h"

namespace {

using rubout::app::Game;
using Vexlor::Scripts::AdsUtilities;
using Vexlor::Scripts::InterstitialAd;
using Vexlor::Scripts::InterstitialAdManager;

struct Quiet {
    Quiet() { engine::log::SetStderrEnabled(false); }
    ~Quiet() { engine::log::SetStderrEnabled(true); }
};

// A device with the ads' outside components, as the game builds it.
struct Device {
    explicit Device(engine::KeyValueStore* store, const platform::AdNetworkConfig& config)
        : world(engine::WorldOptions{.simulatedClock = true, .seed = 1}) {
        world.AddSubsystem<platform::Services>(
            world, platform::ServicesOptions{.contentRoot = engine::ContentRoot(), .store = store});
        world.AddSubsystem<platform::AdNetwork>(world, config);
        world.AddSubsystem<platform::ConsentModule>(world, store, platform::ConsentOptions{});
    }
    engine::World world;
};

void BM_AdsStartup(benchmark::State& state) {
    Quiet quiet;
    rubout::app::ScratchFolder folder;
    auto store = engine::KeyValueStore::Open(folder.Path());
    store->SetInt("cmp_accept", 1);  // a returning player: consent is settled
    std::vector<engine::ContentError> errors;
    const platform::AdNetworkConfig config = platform::LoadAdNetworkConfig(
        engine::ContentRoot() / "services/ad_network.json", "services/ad_network.json", errors);
    if (!errors.empty()) return state.SkipWithError(errors.front().ToString().c_str());
    Vexlor::Scripts::FirebaseManager::FetchState = Vexlor::Scripts::RemoteConfigFetchState::Success;
    bench::Samples framework, baseline;
    size_t requests = 0;
    for (auto _ : state) {
        {
            const bench::Stopwatch watch;
            Device device(store.get(), config);
            baseline.Add(watch.Elapsed());
        }
        Device device(store.get(), config);
        const bench::Stopwatch watch;
        engine::GameObject* object = device.world.CreateObject("Ads");
        AdsUtilities* ads = nullptr;
        {
            engine::World::ActivationBatch batch(device.world);
            ads = object->AddComponent<AdsUtilities>();
            ads->unitsFile.path = "services/ad_units.json";
        }
        ads->Start();
        ads->InitLoadAds();
        framework.Add(watch.Elapsed());
        requests = device.world.GetSubsystem<platform::AdNetwork>()->Loads().size();
    }
    state.counters["framework_cpu_ms"] = framework.CpuMs();
    state.counters["framework_wall_ms"] = framework.WallMs();
    state.counters["device_baseline_cpu_ms"] = baseline.CpuMs();
    state.counters["device_baseline_wall_ms"] = baseline.WallMs();
    state.counters["priority_requests"] = static_cast<double>(requests);
}
BENCHMARK(BM_AdsStartup)->Iterations(200)->Unit(benchmark::kMillisecond);

bool RunUntil(engine::World& w, int frames, const std::function<bool()>& done) {
    for (int i = 0; i < frames && !done(); ++i) w.Frame();
    return done();
}

// One frame and the GPU's work for it, so the next sample starts from an
// idle GPU whatever the one before drew.
void TimedFrame(engine::World& w, engine::Renderer& renderer, bench::Samples& into) {
    const bench::Stopwatch watch;
    w.Frame();
    renderer.Finish();
    into.Add(watch.Elapsed());
}

double Ratio(const bench::Samples& a, const bench::Samples& b, bool cpu) {
    const double base = cpu ? b.CpuMs() : b.WallMs();
    return base > 0 ? (cpu ? a.CpuMs() : a.WallMs()) / base : 0;
}

// One map's frames: the level alone, the ad over it as it is drawn, and the
// same ad with the level drawn under the card all the same (as every frame
// was drawn before the renderer learnt to leave out what the card hides).
struct MapFrames {
    std::string name;
    bench::Samples game, ad, adOverWorld;
};

void BM_FullScreenAdFrame(benchmark::State& state) {
    Quiet quiet;
    rubout::app::ScratchFolder folder;
    std::vector<engine::ContentError> errors;
    std::unique_ptr<Game> game = Game::Create({.dataDir = folder.Path(),
                                               .contentRoot = engine::ContentRoot(),
                                               .headless = true,
                                               .openRenderer = true,
                                               .consent = "accept-all"},
                                              errors);
    if (!game) return state.SkipWithError("the content does not load");
    if (!game->renderer()) return state.SkipWithError("no offscreen renderer here");
    engine::World& w = game->world();
    engine::Renderer& renderer = *game->renderer();
    auto* network = w.GetSubsystem<platform::AdNetwork>();
    auto* inter = AdsUtilities::InterstitialManager();
    engine::GameObject* screen = w.Find("Ad Screen/Screen");
    auto* card = screen ? screen->GetComponent<engine::ui::Canvas>() : nullptr;
    if (!card) return state.SkipWithError("the loading scene has no Ad Screen/Screen canvas");
    // The first level in play, and the between-levels unit loaded.
    const bool ready =
        network && inter && RunUntil(w, 60 * 60, [&] {
            if (w.ActiveScene() != rubout::app::kGameScene || !rubout::app::LevelPlaying()) return false;
            // The splash interstitial of the loading screen is closed first.
            if (network->OnScreen()) {
                network->Close();
                return false;
            }
            if (InterstitialAd::IsShowing) return false;
            for (const auto& ref : inter->listInterAd)
                if (auto* unit = ref.Get(); unit && unit->Name() == "INTER_NEXT_112" && unit->IsAvailable())
                    return true;
            return false;
        });
    if (!ready) return state.SkipWithError("the level or the interstitial never got ready");
    std::vector<std::pair<std::string, int>> maps;
    for (const LevelNormal& entry : MapController::map->levelList.Level)
        if (const int number = rubout::app::MapNumberOfName(entry.name); entry.Level && number != 0)
            maps.emplace_back(entry.name, number);
    if (maps.empty()) return state.SkipWithError("no map in the level list");

    // The ad stays up while every map is loaded under it. Each round draws
    // the three frames one after another, so the load of a shared machine
    // falls on all three alike.
    inter->ShowInterstitialWithoutWaiting("INTER_NEXT_112", {});
    if (!RunUntil(w, 60, [&] { return network->OnScreen() && network->OnScreen()->opened; }))
        return state.SkipWithError("the interstitial did not open");
    constexpr int kRounds = 40;
    MapFrames worst;  // the map whose ad frame costs the most against its game frame
    double worstWallRatio = 0;
    std::string worstWallMap;
    for (auto _ : state) {
        worst = {};
        worstWallRatio = 0;
        for (const auto& [name, number] : maps) {
            if (!rubout::app::PickMap(w, number)) return state.SkipWithError(("cannot load " + name).c_str());
            MapFrames m{name};
            for (int i = 0; i < 30; ++i) {  // the level settles, each picture drawn once
                card->SetEnabled(i % 2 == 0);
                w.Frame();
            }
            for (int r = 0; r < kRounds; ++r) {
                card->SetEnabled(true);
                TimedFrame(w, renderer, m.ad);
                card->SetEnabled(false);  // the game frame the ad replaces
                TimedFrame(w, renderer, m.game);
                card->SetEnabled(true);
                card->coversScreen = false;
                TimedFrame(w, renderer, m.adOverWorld);
                card->coversScreen = true;
            }
            if (!network->OnScreen()) return state.SkipWithError("the ad closed while measured");
            if (worst.name.empty() || Ratio(m.ad, m.game, true) > Ratio(worst.ad, worst.game, true))
                worst = m;
            if (Ratio(m.ad, m.game, false) > worstWallRatio) {
                worstWallRatio = Ratio(m.ad, m.game, false);
                worstWallMap = name;
            }
        }
    }
    card->SetEnabled(true);
    network->Close();
    state.SetLabel(worst.name + " (cpu), " + worstWallMap + " (wall)");
    state.counters["maps"] = static_cast<double>(maps.size());
    state.counters["game_frame_cpu_ms"] = worst.game.CpuMs();
    state.counters["game_frame_wall_ms"] = worst.game.WallMs();
    state.counters["ad_frame_cpu_ms"] = worst.ad.CpuMs();
    state.counters["ad_frame_wall_ms"] = worst.ad.WallMs();
    state.counters["ratio_cpu"] = Ratio(worst.ad, worst.game, true);
    state.counters["ratio_wall"] = Ratio(worst.ad, worst.game, false);
    state.counters["worst_ratio_wall"] = worstWallRatio;
    // The same map's ad frame with the level drawn under the card.
    state.counters["over_world_ratio_cpu"] = Ratio(worst.adOverWorld, worst.game, true);
    state.counters["over_world_ratio_wall"] = Ratio(worst.adOverWorld, worst.game, false);
    state.counters["ad_frame_max_wall_ms"] = bench::MaxMs(worst.ad.wall);
    state.counters["ad_frame_max_cpu_ms"] = bench::MaxMs(worst.ad.cpu);
}
BENCHMARK(BM_FullScreenAdFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
