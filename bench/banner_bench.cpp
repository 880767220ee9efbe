// What a banner on screen costs the game frame: the level frame with the
// play-screen banner drawn at the bottom, and with the collapsible banner
// open (its costliest form), against the same level frame without a
// banner, all drawn by the offscreen renderer in the same run and taken in
// turns. The goal: at most 1.1 times the frame without it. Main-thread CPU
// and wall time, medians of many frames, and the slowest banner frame.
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
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "platform/ad_network/ad_network.h"
#include "platform/ad_network/banner_view.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/banner_ad_manager.h"
#include "sdk/ads/interstitial_ad.h"

namespace {

using rubout::app::Game;
using Vexlor::Scripts::AdsUtilities;
using Vexlor::Scripts::BannerAd;
using Vexlor::Scripts::BannerAdManager;

struct Quiet {
    Quiet() { engine::log::SetStderrEnabled(false); }
    ~Quiet() { engine::log::SetStderrEnabled(true); }
};

bool RunUntil(engine::World& w, int frames, const std::function<bool()>& done) {
    for (int i = 0; i < frames && !done(); ++i) w.Frame();
    return done();
}

// Draw calls of the last frame of a run: the driver's cost on the main
// thread grows with them, which is where a banner's cost shows. A strip is
// one picture, drawn into again only when it changes: `redrawn` counts the
// frames that did.
size_t Frames(engine::World& w, const engine::Renderer& renderer, int count, bench::Samples& into,
              size_t* redrawn = nullptr) {
    for (int i = 0; i < count; ++i) {
        const bench::Stopwatch watch;
        w.Frame();
        into.Add(watch.Elapsed());
        if (redrawn) *redrawn += renderer.LastFrame().picturesDrawn;
    }
    return renderer.LastFrame().drawCalls;
}

void BM_BannerFrame(benchmark::State& state) {
    Quiet quiet;
    rubout::app::ScratchFolder folder;
    std::vector<engine::ContentError> errors;
    std::unique_ptr<Game> game = Game::Create({.dataDir = folder.Path(),
                                               .contentRoot = engine::ContentRoot(),
                                               .headless = true,
                                               .openRenderer = true,
                                               .adsAutoClose = 1,
                                               .consent = "accept-all"},
                                              errors);
    if (!game) return state.SkipWithError("the content does not load");
    if (!game->renderer()) return state.SkipWithError("no offscreen renderer here");
    engine::World& w = game->world();
    auto* network = w.GetSubsystem<platform::AdNetwork>();
    auto loaded = [](const char* name) {
        BannerAdManager* m = AdsUtilities::BannerManager();
        BannerAd* unit = m ? m->Find(name) : nullptr;
        return unit && unit->IsLoaded();
    };
    const bool ready = network && RunUntil(w, 60 * 60, [&] {
                           return w.ActiveScene() == rubout::app::kGameScene && rubout::app::LevelPlaying() &&
                                  !network->OnScreen() && !Vexlor::Scripts::InterstitialAd::IsShowing &&
                                  loaded("BANNER_PLAY_112") && loaded("BANNER_COLLAP_PLAY_112");
                       });
    if (!ready) return state.SkipWithError("the level or the play banners never got ready");
    BannerAdManager* banners = AdsUtilities::BannerManager();
    constexpr int kFrames = 120;
    const engine::Renderer& renderer = *game->renderer();
    bench::Samples without, plain, open;
    size_t drawsWithout = 0, drawsPlain = 0, drawsOpen = 0, redrawn = 0;
    for (auto _ : state) {
        banners->HideCurrentBanner();
        bench::Samples settle;
        Frames(w, renderer, 30, settle);  // the level settles
        drawsWithout = Frames(w, renderer, kFrames, without);
        banners->ShowBanner("BANNER_PLAY_112");
        w.Frame();  // its texts and picture are drawn once
        drawsPlain = Frames(w, renderer, kFrames, plain, &redrawn);
        banners->HideCurrentBanner();
        // A hidden collapsible banner asks again; it opens when shown.
        if (!RunUntil(w, 60 * 10, [&] { return loaded("BANNER_COLLAP_PLAY_112"); }))
            return state.SkipWithError("the collapsible banner did not load again");
        banners->ShowBanner("BANNER_COLLAP_PLAY_112");
        w.Frame();
        drawsOpen = Frames(w, renderer, kFrames, open, &redrawn);
    }
    const double base = without.CpuMs(), baseWall = without.WallMs();
    state.counters["frame_without_cpu_ms"] = base;
    state.counters["frame_without_wall_ms"] = baseWall;
    state.counters["banner_cpu_ms"] = plain.CpuMs();
    state.counters["banner_wall_ms"] = plain.WallMs();
    state.counters["open_collapsible_cpu_ms"] = open.CpuMs();
    state.counters["open_collapsible_wall_ms"] = open.WallMs();
    state.counters["ratio_cpu"] = base > 0 ? plain.CpuMs() / base : 0;
    state.counters["ratio_wall"] = baseWall > 0 ? plain.WallMs() / baseWall : 0;
    state.counters["ratio_open_cpu"] = base > 0 ? open.CpuMs() / base : 0;
    state.counters["ratio_open_wall"] = baseWall > 0 ? open.WallMs() / baseWall : 0;
    state.counters["draw_calls_without"] = static_cast<double>(drawsWithout);
    state.counters["draw_calls_banner"] = static_cast<double>(drawsPlain);
    state.counters["draw_calls_open_collapsible"] = static_cast<double>(drawsOpen);
    state.counters["strip_redrawn_frames"] = static_cast<double>(redrawn);
    state.counters["banner_max_wall_ms"] = std::max(bench::MaxMs(plain.wall), bench::MaxMs(open.wall));
    state.counters["banner_max_cpu_ms"] = std::max(bench::MaxMs(plain.cpu), bench::MaxMs(open.cpu));
}
BENCHMARK(BM_BannerFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
