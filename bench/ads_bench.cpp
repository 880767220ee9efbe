// What the ads cost the player.
//
// Start-up: the framework's creation step, its start step and the priority
// wave's load requests, on the shipped units, against building the same
// world (device services, ad network, consent module) without it. The goal:
// the framework's own part stays under 1 ms.
//
// The full-screen ad: the frame that draws an interstitial's card over the
// level, against the game frame it replaces, both drawn by the offscreen
// renderer in the same run. The goal: at most 1.2 times the game frame.
// Main-thread CPU and wall time, medians of many frames.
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
#include "engine/store/key_value_store.h"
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

bench::Samples Frames(engine::World& w, int count) {
    bench::Samples s;
    for (int i = 0; i < count; ++i) {
        const bench::Stopwatch watch;
        w.Frame();
        s.Add(watch.Elapsed());
    }
    return s;
}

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
    auto* network = w.GetSubsystem<platform::AdNetwork>();
    auto* inter = AdsUtilities::InterstitialManager();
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
    constexpr int kFrames = 120;
    bench::Samples gameFrames, adFrames;
    for (auto _ : state) {
        // The unit has an ad again (after a close it reloads, and may retry).
        InterstitialAdManager::waitingForInter = false;
        if (!RunUntil(w, 60 * 30, [&] {
                for (const auto& ref : inter->listInterAd)
                    if (auto* unit = ref.Get();
                        unit && unit->Name() == "INTER_NEXT_112" && unit->IsAvailable())
                        return !InterstitialAd::IsShowing;
                return false;
            }))
            return state.SkipWithError("the interstitial did not load again");
        Frames(w, 30);  // the level settles
        gameFrames = Frames(w, kFrames);
        inter->ShowInterstitialWithoutWaiting("INTER_NEXT_112", {});
        if (!RunUntil(w, 60, [&] { return network->OnScreen() && network->OnScreen()->opened; }))
            return state.SkipWithError("the interstitial did not open");
        Frames(w, 10);  // its card's pictures are drawn once
        adFrames = Frames(w, kFrames);
        if (!network->OnScreen()) return state.SkipWithError("the ad closed while measured");
        RunUntil(w, 60 * 10, [&] { return network->Close(); });
        Frames(w, 150);  // the showing flag and the reload settle
    }
    state.counters["game_frame_cpu_ms"] = gameFrames.CpuMs();
    state.counters["game_frame_wall_ms"] = gameFrames.WallMs();
    state.counters["ad_frame_cpu_ms"] = adFrames.CpuMs();
    state.counters["ad_frame_wall_ms"] = adFrames.WallMs();
    state.counters["ratio_cpu"] = gameFrames.CpuMs() > 0 ? adFrames.CpuMs() / gameFrames.CpuMs() : 0;
    state.counters["ratio_wall"] = gameFrames.WallMs() > 0 ? adFrames.WallMs() / gameFrames.WallMs() : 0;
    state.counters["ad_frame_max_wall_ms"] = bench::MaxMs(adFrames.wall);
    state.counters["ad_frame_max_cpu_ms"] = bench::MaxMs(adFrames.cpu);
}
BENCHMARK(BM_FullScreenAdFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
