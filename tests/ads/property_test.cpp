// Seeded random runs of the framework against every behaviour the network
// can have: the callbacks' promises and the showing flags hold whatever
// happens.
#include <cmath>
#include <random>

#include "platform/ad_network/banner_view.h"
#include "sdk/ads/native_overlay_ad_manager.h"
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

#ifdef NDEBUG
constexpr int kRuns = 10000;
#else
// The sanitized build is an order of magnitude slower; it checks fewer.
constexpr int kRuns = 600;
#endif

class Property : public AdsFixture {
  protected:
    // Frames, noting whether one ad ever replaced another without the
    // screen being free in between.
    void RunWatchingTheScreen(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            world->Frame();
            const platform::FullScreenAd* now = network->OnScreen();
            const platform::AdHandle handle = now ? now->handle : 0;
            if (handle && lastOnScreen && handle != lastOnScreen) overlapped = true;
            lastOnScreen = handle;
        }
    }
    // At most one banner is on screen, and it is the one the manager names.
    void CheckBanners() {
        const BannerAd* current = BannerAdManager::CurrentBanner.Get();
        int shown = 0;
        for (const auto& v : network->Banners().Views()) {
            if (v.kind != platform::InlineKind::Banner || !v.visible || !v.hasAd) continue;
            ++shown;
            const auto* admob = dynamic_cast<const BannerAdAdmob*>(current);
            if (!admob || admob->View() != v.id) strayBanner = true;
        }
        if (shown > 1) twoBanners = true;
        for (const auto& ref : AdsUtilities::BannerManager()->listBannerAd)
            if (const BannerAd* unit = ref.Get(); unit && unit != current && unit->IsShowing())
                strayBanner = true;
    }
    platform::AdHandle lastOnScreen = 0;
    bool overlapped = false;
    bool twoBanners = false;
    bool strayBanner = false;
};

const char* const kBannerNames[] = {"BANNER_COLLAP_PLAY_112", "BANNER_PLAY_112", "BANNER_RESULT_112", "NOPE"};

TEST_F(Property, CallbacksAnswerAsPromisedAndShowingFlagsSettle) {
    for (int seed = 1; seed <= kRuns; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
        platform::AdNetworkConfig config;
        config.initLatency = 0.1;
        config.eventLatency = std::uniform_real_distribution<double>(0, 0.3)(rng);
        for (auto& f : config.formats) {
            f.fillRate = std::uniform_real_distribution<double>(0, 1)(rng);
            f.latencyMin = std::uniform_real_distribution<double>(0, 5)(rng);
            f.latencyMax = f.latencyMin + std::uniform_real_distribution<double>(0, 5)(rng);
            f.loadErrors = {
                {0, "Internal error."}, {1, "Invalid request."}, {2, "Network error."}, {3, "No fill."}};
            f.showFailureRate = std::uniform_real_distribution<double>(0, 0.5)(rng);
            f.skipDelay = std::uniform_real_distribution<double>(0, 3)(rng);
            f.rewardDelay = std::uniform_real_distribution<double>(0, 6)(rng);
        }
        LoadAdGroup priority, normal;
        priority.listInterOrder = {Unit("INTER_SPLASH_112", "s1", "s2", chance(0.5))};
        normal.listInterOrder = {Unit("INTER_NEXT_112", "n1", "n2", chance(0.5))};
        normal.listRewardedOrder = {Unit("REWARD_HINT_112", "r1", "", chance(0.5))};
        auto banner = [&](const char* name, const char* id, bool collapsible) {
            return BannerAdRequest(name, AdNetwork::Admob, id, chance(0.5) ? "" : std::string(id) + "b",
                                   static_cast<BannerPosition>(std::uniform_int_distribution<int>(0, 2)(rng)),
                                   collapsible, chance(0.7));
        };
        priority.listBannerOrder = {banner("BANNER_COLLAP_PLAY_112", "bc", true),
                                    banner("BANNER_PLAY_112", "bp", false)};
        normal.listBannerOrder = {banner("BANNER_RESULT_112", "br", chance(0.5))};
        normal.listNativeOverlayOrder = {NativeOverlaysAdRequest("NATIVE_OVERLAY_112", AdNetwork::Admob, "no",
                                                                 "", BannerPosition::Center, NativeStyle{},
                                                                 chance(0.5))};
        // A fresh device for every run, on the one store the fixture opened.
        world.reset();
        ResetStatics();
        store->DeleteAll();
        capture = std::make_unique<engine::log::Capture>();
        lastOnScreen = 0;
        twoBanners = strayBanner = false;
        for (auto& f : config.formats) f.collapseAfter = std::uniform_real_distribution<double>(0, 6)(rng);
        Build(priority, normal, config);
        bool online = true;
        bool background = false;
        ads->desTimeWaitInters = std::uniform_int_distribution<int>(0, 10)(rng);
        ads->InitLoadAds();
        EndLoading();

        struct Request {
            int calls = 0;
            bool replaced = false;
        };
        std::vector<std::shared_ptr<Request>> inter, rewarded;
        for (int step = 0; step < 30; ++step) {
            const int action = std::uniform_int_distribution<int>(0, 12)(rng);
            auto* banners = AdsUtilities::BannerManager();
            const char* bannerName = kBannerNames[std::uniform_int_distribution<int>(0, 3)(rng)];
            auto onScreenBanner = [&]() -> platform::InlineAdId {
                for (const auto& v : network->Banners().Views())
                    if (v.kind == platform::InlineKind::Banner && v.visible && v.hasAd) return v.id;
                return 0;
            };
            if (action == 0 || action == 1) {
                for (auto& r : inter)
                    if (r->calls == 0) r->replaced = true;  // a new request drops the pending one
                auto r = std::make_shared<Request>();
                inter.push_back(r);
                AdsUtilities::Interstitial()->ShowInterstitial(action ? "INTER_NEXT_112" : "INTER_SPLASH_112",
                                                               [r](bool) { ++r->calls; });
            } else if (action == 2) {
                auto r = std::make_shared<Request>();
                rewarded.push_back(r);
                AdsUtilities::Rewarded()->ShowRewarded("REWARD_HINT_112", [r](bool) { ++r->calls; });
            } else if (action == 3) {
                if (network->Close()) lastOnScreen = 0;
            } else if (action == 4) {
                online = !online;
                services->reachability().Force(online);
            } else if (action == 6) {
                background = !background;
                world->SetPaused(background);
            } else if (action == 5 && network->OnScreen()) {
                network->Click();
            } else if (action == 8) {
                banners->ShowBanner(bannerName);
            } else if (action == 9) {
                banners->HideCurrentBanner();
            } else if (action == 10) {
                banners->LoadAndShowBanner(bannerName);
            } else if (action == 11) {
                if (platform::InlineAdId view = onScreenBanner())
                    chance(0.5) ? (void)network->Banners().Tap(view)
                                : (void)network->Banners().Collapse(view);
            } else if (action == 12) {
                if (chance(0.5))
                    AdsUtilities::NativeOverlay()->ShowNativeOverlay("NATIVE_OVERLAY_112");
                else
                    AdsUtilities::NativeOverlay()->HideNativeOverlay("NATIVE_OVERLAY_112");
            }
            CheckBanners();
            RunWatchingTheScreen(std::uniform_real_distribution<double>(0, 4)(rng));
            CheckBanners();
        }
        if (background) world->SetPaused(false);
        // Whatever is still up closes; then everything settles.
        for (int i = 0; i < 10 && network->OnScreen(); ++i) {
            RunWatchingTheScreen(4);
            if (network->Close()) lastOnScreen = 0;
        }
        online = true;
        services->reachability().Force(true);
        RunWatchingTheScreen(15);
        SCOPED_TRACE(seed);
        ASSERT_FALSE(overlapped) << "an ad was put on screen over another";
        ASSERT_FALSE(twoBanners) << "two banners were on screen at once";
        ASSERT_FALSE(strayBanner) << "a banner was on screen that the manager does not name";
        ASSERT_EQ(network->Banners().StaleCalls(), 0) << "a banner view was used after it was destroyed";
        for (const auto& v : network->Banners().Views())
            ASSERT_FALSE(v.expanded && v.visible && v.hasAd) << "an open collapsible banner never folded";
        for (auto& r : inter) {
            ASSERT_LE(r->calls, 1);
            if (!r->replaced) {
                ASSERT_EQ(r->calls, 1) << "an interstitial request went unanswered";
            }
        }
        for (auto& r : rewarded) ASSERT_LE(r->calls, 1);
        ASSERT_FALSE(InterstitialAd::IsShowing);
        ASSERT_FALSE(RewardedAd::IsShowing);
        ASSERT_FALSE(world->Paused());
        ASSERT_FALSE(panel->ActiveSelf()) << "the loading panel is left on screen";
        for (const auto& ref : AdsUtilities::InterstitialManager()->listInterAd) {
            const InterstitialAd* unit = ref.Get();
            ASSERT_TRUE(unit);
            ASSERT_LE(unit->retryAttempt, 64);
        }
    }
}

}  // namespace
}  // namespace ads_test
