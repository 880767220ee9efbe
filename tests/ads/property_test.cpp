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
// Plays one random session per seed and checks rules that must hold for any mix of fill, delay,
// failure and player action. Each session rebuilds the world and the units, takes 30 random steps
// with frames between them, then closes what is on screen, restores the connection and lets things
// settle. The fixture's watchers only raise flags while frames run; the test asserts them at the
// end of the seed, together with the callback counts and showing flags. As the generator is seeded
// with the run's number, a failing seed can be repeated alone with the same build.
constexpr int kRuns = 10000;
#else
// The sanitized build is an order of magnitude slower; it checks fewer.
constexpr int kRuns = 600;
#endif

// The four flags are sticky: once raised, they stay up until the test clears or asserts them, so a
// fault lasting one frame still fails the seed.
class Property : public AdsFixture {
  protected:
    // Frames, noting whether one ad ever replaced another without the
    // screen being free in between, and whether an app-open ad came up
    // within two seconds of another full-screen ad going away.
    void RunWatchingTheScreen(double seconds) {
        // The simulation runs 60 frames a second and the count is rounded to the nearest frame:
        // 0.5 seconds gives 30 frames, and a duration under half a frame gives none.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            world->Frame();
            const platform::FullScreenAd* now = network->OnScreen();
            const platform::AdHandle handle = now ? now->handle : 0;
            // Zero means an empty screen. Handles 5, 0, 6 on successive frames are a proper change
            // of ads, while 5 followed directly by 6 raises the flag.
            if (handle && lastOnScreen && handle != lastOnScreen) overlapped = true;
            const double time = world->clock().Time();
            // Judged only on the frame the app-open ad first appears, so one that stays up is not
            // tested again as time passes. With the other ad gone at 10.0, an appearance at 11.5
            // raises the flag and one at 12.5 does not.
            if (handle && handle != lastOnScreen && now->format == platform::AdFormat::AppOpen &&
                time - otherGoneAt < 2.0)
                appOpenTooSoon = true;
            if (!handle && lastOnScreen && lastFormat != platform::AdFormat::AppOpen) otherGoneAt = time;
            if (handle) lastFormat = now->format;
            // Updated last, because the checks above compare this frame's handle with the previous
            // frame's.
            lastOnScreen = handle;
        }
    }
    // At most one banner is on screen, and it is the one the manager names.
    void CheckBanners() {
        // May be null when the manager names no banner. The cast below then gives null too, and
        // any visible banner counts as stray.
        const BannerAd* current = BannerAdManager::CurrentBanner.Get();
        int shown = 0;
        for (const auto& v : network->Banners().Views()) {
            // A view that is visible but has no ad puts nothing in front of the player, so it is
            // not counted.
            if (v.kind != platform::InlineKind::Banner || !v.visible || !v.hasAd) continue;
            ++shown;
            const auto* admob = dynamic_cast<const BannerAdAdmob*>(current);
            if (!admob || admob->View() != v.id) strayBanner = true;
        }
        if (shown > 1) twoBanners = true;
        // The views above are the network's side; this is the units' side. A unit other than the
        // current one that still claims to be showing is a fault even when its view is hidden.
        for (const auto& ref : AdsUtilities::BannerManager()->listBannerAd)
            if (const BannerAd* unit = ref.Get(); unit && unit != current && unit->IsShowing())
                strayBanner = true;
    }
    platform::AdHandle lastOnScreen = 0;
    platform::AdFormat lastFormat = platform::AdFormat::Interstitial;
    // Far enough in the past that an app-open ad at the very start passes: at time 1 the gap is
    // 101 seconds, well over the 2 required.
    double otherGoneAt = -100;
    bool overlapped = false;
    bool twoBanners = false;
    bool strayBanner = false;
    bool appOpenTooSoon = false;
};

// The first three names match the banner units built for each run. The last matches none, so about
// a quarter of the picks try an unknown name.
const char* const kBannerNames[] = {"BANNER_COLLAP_PLAY_112", "BANNER_PLAY_112", "BANNER_RESULT_112", "NOPE"};

TEST_F(Property, CallbacksAnswerAsPromisedAndShowingFlagsSettle) {
    for (int seed = 1; seed <= kRuns; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        // Draws from the run's single generator, as everything random here does. Adding, removing
        // or moving a draw therefore changes what follows it in the session, and a seed number
        // noted earlier no longer means the same scenario.
        auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
        platform::AdNetworkConfig config;
        config.initLatency = 0.1;
        config.eventLatency = std::uniform_real_distribution<double>(0, 0.3)(rng);
        for (auto& f : config.formats) {
            f.fillRate = std::uniform_real_distribution<double>(0, 1)(rng);
            f.latencyMin = std::uniform_real_distribution<double>(0, 5)(rng);
            // Built on top of the minimum so the range cannot be inverted: a minimum of 3 with a
            // draw of 4 gives 3 to 7 seconds.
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
        // The second identifier is empty about half the time, so units with and without a fallback
        // both occur; otherwise it is the first with a letter added, as in bc and bcb. The
        // position draw covers the values 0 to 2.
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
        priority.listAOAOrder = {AppOpenUnit("AOA_SPLASH_112", "o1", AppOpenPosition::AppOpen, chance(0.5))};
        normal.listAOAOrder = {AppOpenUnit("ONRESUME_112", "o2", AppOpenPosition::OnResume, chance(0.5))};
        // A fresh device for every run, on the one store the fixture opened.
        world.reset();
        ResetStatics();
        // The store outlives the world, so anything the previous session saved would otherwise
        // leak into this one and make a seed's result depend on the seeds before it.
        store->DeleteAll();
        capture = std::make_unique<engine::log::Capture>();
        // A handle left from the previous network would make this session's first ad look like a
        // replacement.
        lastOnScreen = 0;
        // The other two flags need no clearing here: a raised one fails its assertion at the end
        // of the seed, which leaves the test, so each new seed finds them false.
        twoBanners = strayBanner = false;
        for (auto& f : config.formats) f.collapseAfter = std::uniform_real_distribution<double>(0, 6)(rng);
        // A time from the old world could lie ahead of the new clock. At time 3 with 120 left
        // over, the gap would be -117, which is below 2 and would raise a false alarm.
        otherGoneAt = -100;
        Build(priority, normal, config);
        bool online = true;
        bool background = false;
        // These settings go onto the object after Build and before InitLoadAds, so they are in
        // force when loading begins.
        ads->desTimeWaitInters = std::uniform_int_distribution<int>(0, 10)(rng);
        ads->waitingInBackgroundShowOnresume = chance(0.5);
        ads->InitLoadAds();
        // The loading screen's end: the splash app-open ad, when it came in time.
        RunWatchingTheScreen(std::uniform_real_distribution<double>(0, 5)(rng));
        AdsUtilities::AppOpen()->ShowAppOpenAd();
        EndLoading();

        // Follows one show request. The callback holds a shared pointer to it, so an answer that
        // comes many steps later is still counted in the right record.
        struct Request {
            int calls = 0;
            bool replaced = false;
        };
        std::vector<std::shared_ptr<Request>> inter, rewarded;
        for (int step = 0; step < 30; ++step) {
            // Value 7 has no branch, and 5 does nothing when no full-screen ad is up. Such a step
            // only checks the banners and lets time pass.
            const int action = std::uniform_int_distribution<int>(0, 14)(rng);
            auto* banners = AdsUtilities::BannerManager();
            const char* bannerName = kBannerNames[std::uniform_int_distribution<int>(0, 3)(rng)];
            // Returns the first visible banner view that holds an ad, or 0 when there is none,
            // which the tap and collapse step treats as nothing to do.
            auto onScreenBanner = [&]() -> platform::InlineAdId {
                for (const auto& v : network->Banners().Views())
                    if (v.kind == platform::InlineKind::Banner && v.visible && v.hasAd) return v.id;
                return 0;
            };
            if (action == 0 || action == 1) {
                // Runs before the new request is added, so the new one is not marked as replaced,
                // and before the show, which may answer at once. Requests already answered keep
                // their mark, since they still owe exactly one call.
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
                // Closing frees the screen between two frames, where the watcher cannot see it.
                // Clearing the handle keeps an ad that appears on the very next frame from
                // counting as an overlap.
                if (network->Close()) lastOnScreen = 0;
            } else if (action == 4) {
                online = !online;
                services->reachability().Force(online);
            } else if (action == 6) {
                // The pause lasts beyond this step, so later requests, taps and connection changes
                // may happen in the background until this action or action 14 ends it.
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
            } else if (action == 13) {
                // The player left through a banner or native ad, or a screen of ours.
                bool* flags[] = {&AdClickedFlags::banner, &AdClickedFlags::native,
                                 &AdClickedFlags::nativeOverlay, &OutFromRateFlag::value};
                *flags[std::uniform_int_distribution<int>(0, 3)(rng)] = true;
            } else if (action == 14) {
                // Back from the background for a while: long or short of the 15 s rule.
                world->SetPaused(true);
                RunWatchingTheScreen(std::uniform_real_distribution<double>(0, 25)(rng));
                world->SetPaused(false);
                // The resume above also ends a pause that action 6 had started, so the tracked
                // state has to follow; otherwise the next toggle would go the wrong way.
                background = false;
            }
            // Checked directly after the action and again after up to four seconds of frames,
            // which catches both an immediate fault and one brought by a delayed load or event.
            CheckBanners();
            RunWatchingTheScreen(std::uniform_real_distribution<double>(0, 4)(rng));
            CheckBanners();
        }
        if (background) {
            world->SetPaused(false);
            // The return's on-resume check has its moment first.
            RunWatchingTheScreen(0.5);
        }
        // Whatever is still up closes, and so does an on-resume ad that a
        // last click's return brings; then everything settles.
        for (int i = 0; i < 10; ++i) {
            // Each round waits four seconds before looking, so an ad triggered by the previous
            // close has time to appear and be closed in its turn. The loop ends at the first round
            // that finds the screen empty and gives up after ten.
            RunWatchingTheScreen(4);
            if (!network->OnScreen()) break;
            if (network->Close()) lastOnScreen = 0;
        }
        online = true;
        services->reachability().Force(true);
        // Long enough for delayed work to finish: a collapsible banner folds in under 6 seconds,
        // and the showing flags need time to drop after the last close.
        RunWatchingTheScreen(15);
        // Adds the seed number to any failure below, which is what makes the failing session
        // repeatable.
        SCOPED_TRACE(seed);
        ASSERT_FALSE(overlapped) << "an ad was put on screen over another";
        ASSERT_FALSE(appOpenTooSoon) << "an app-open ad came within 2 s of another full-screen ad";
        ASSERT_FALSE(twoBanners) << "two banners were on screen at once";
        ASSERT_FALSE(strayBanner) << "a banner was on screen that the manager does not name";
        ASSERT_EQ(network->Banners().StaleCalls(), 0) << "a banner view was used after it was destroyed";
        for (const auto& v : network->Banners().Views())
            ASSERT_FALSE(v.expanded && v.visible && v.hasAd) << "an open collapsible banner never folded";
        for (auto& r : inter) {
            // More than one answer is wrong even for a replaced request. A replaced request may
            // have none, while one that was not replaced must have exactly one by now.
            ASSERT_LE(r->calls, 1);
            if (!r->replaced) {
                ASSERT_EQ(r->calls, 1) << "an interstitial request went unanswered";
            }
        }
        // There is no lower bound here, because a rewarded ad closed before its reward leaves its
        // callback unanswered.
        for (auto& r : rewarded) ASSERT_LE(r->calls, 1);
        ASSERT_FALSE(InterstitialAd::IsShowing);
        ASSERT_FALSE(RewardedAd::IsShowing);
        ASSERT_FALSE(AppOpenAd::IsShowing);
        ASSERT_FALSE(AdsUtilities::AppOpen()->CheckPending());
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
