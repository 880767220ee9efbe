// The simulated ad network as the framework sees it: fill, latency, errors,
// the show cycle with its events, rewards, clicks and repeatability.
#include "platform/ad_network/ad_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/services.h"

namespace {

using platform::AdError;
using platform::AdEvents;
using platform::AdFormat;
using platform::AdHandle;
using platform::AdNetwork;
using platform::AdNetworkConfig;
using platform::TestAdUnits;

// Not one of the TestAdUnits, so the configured fill rate decides whether it loads.
constexpr const char* kUnit = "ca-app-pub-1111111111111111/2222222222";

// A world with a network on top. The network is built with a reference to the world, so world has
// to stay declared before net: it is then constructed first and destroyed last.
struct Net {
    explicit Net(AdNetworkConfig config = {}, uint64_t seed = 7) : world({true, seed}), net(world, config) {}
    void Run(double seconds) {
        // Time is stepped at 60 frames a second, so 0.5 s is 30 frames. Rounding keeps a product
        // that lands just under a whole number from losing a frame.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) world.Frame();
    }
    // Loads and waits; returns the handle (0 on failure) and the error code.
    std::pair<AdHandle, int> LoadNow(const std::string& unit, AdFormat format) {
        AdHandle handle = 0;
        int code = -1;
        bool done = false;
        net.Load(unit, format, [&](AdHandle h, const AdError* e) {
            handle = h;
            // A fill is stored as 0, but WithFill also configures a load error with code 0. Only
            // the handle tells success from failure; a code still at -1 means that no answer came.
            code = e ? e->code : 0;
            done = true;
        });
        // Gives up after 6000 frames, 100 s of world time, so a load that is never answered fails
        // the test instead of hanging it.
        for (int i = 0; i < 6000 && !done; ++i) world.Frame();
        return {handle, code};
    }
    engine::World world;
    AdNetwork net;
};

AdNetworkConfig WithFill(double fill, double latMin = 0.5, double latMax = 0.5) {
    AdNetworkConfig c;
    for (auto& f : c.formats) {
        f.fillRate = fill;
        f.latencyMin = latMin;
        f.latencyMax = latMax;
        f.loadErrors = {{3, "No fill."}, {0, "Internal error."}};
    }
    return c;
}

// With a fill rate of 0 the test unit must still load, while the ordinary unit fails ten times
// with one of the two codes from WithFill. Failed requests are recorded too, hence 1 + 10 = 11
// loads.
TEST(AdNetwork, TestUnitsFillWhateverTheFillRateAndOthersFailWithAConfiguredError) {
    Net n(WithFill(0.0));
    auto [testAd, testCode] = n.LoadNow(std::string(TestAdUnits::Interstitial), AdFormat::Interstitial);
    EXPECT_NE(testAd, 0u);
    EXPECT_EQ(testCode, 0);
    for (int i = 0; i < 10; ++i) {
        auto [ad, code] = n.LoadNow(kUnit, AdFormat::Interstitial);
        EXPECT_EQ(ad, 0u);
        EXPECT_TRUE(code == 3 || code == 0) << code;
    }
    EXPECT_EQ(n.net.Loads().size(), 11u);
}

// The latency is fixed at 2 s. The answer must be absent after 1.9 s and present after 2.1 s.
TEST(AdNetwork, LoadAnswersAfterItsLatencyOnTheMainThreadAndNotBefore) {
    Net n(WithFill(1.0, 2.0, 2.0));
    bool done = false;
    n.net.Load(kUnit, AdFormat::Rewarded, [&](AdHandle, const AdError*) { done = true; });
    EXPECT_FALSE(done);  // never inside the request
    n.Run(1.9);
    EXPECT_FALSE(done);
    n.Run(0.2);
    EXPECT_TRUE(done);
}

TEST(AdNetwork, WithoutANetworkEveryLoadFailsWithTheNetworkError) {
    Net n(WithFill(1.0));
    platform::ServicesOptions offline;
    offline.reachability.forced = false;
    // Services joins the world after the network was built, so a reachability read once at
    // construction would miss it. Code 2 is not among the errors WithFill configures, and even a
    // test unit, which otherwise fills, gets it.
    n.world.AddSubsystem<platform::Services>(n.world, offline);
    EXPECT_EQ(n.LoadNow(std::string(TestAdUnits::Rewarded), AdFormat::Rewarded).second, 2);
}

TEST(AdNetwork, TheSameSeedGivesTheSameOutcomesAndAnotherSeedDiffers) {
    // Records when each load was answered and with what, so two runs compare equal only if both
    // timing and result repeat. Latency is at most 3 s, so running 4 s collects all 40 answers.
    auto outcomes = [](uint64_t seed) {
        Net n(WithFill(0.5, 0.0, 3.0), seed);
        std::vector<std::pair<double, int>> seen;
        for (int i = 0; i < 40; ++i)
            n.net.Load(kUnit, AdFormat::Interstitial, [&seen, &n](AdHandle, const AdError* e) {
                // A fill is logged as -1 because 0 is a real error code in this configuration.
                seen.push_back({n.world.clock().Time(), e ? e->code : -1});
            });
        n.Run(4);
        return seen;
    };
    auto a = outcomes(11);
    EXPECT_EQ(a.size(), 40u);
    EXPECT_EQ(a, outcomes(11));
    EXPECT_NE(a, outcomes(12));
}

TEST(AdNetwork, InitialiseReportsTheConfiguredAdaptersAfterItsLatency) {
    AdNetworkConfig c;
    c.initLatency = 1.0;
    c.adapters = {{"GADMobileAds", true, "Ready"}, {"ironSource", false, "Timeout"}};
    Net n(c);
    std::vector<platform::AdapterStatus> got;
    int calls = 0;
    n.net.Initialize([&](const auto& s) { got = s, ++calls; });
    // The second call arrives while the first is still waiting. It must get its own answer, so two
    // calls are counted once the 1 s latency has passed. An adapter that is not ready does not
    // keep the network from being initialised.
    n.net.Initialize([&](const auto&) { ++calls; });
    n.Run(0.9);
    EXPECT_EQ(calls, 0);
    n.Run(0.2);
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[1].ready);
    EXPECT_TRUE(n.net.Initialized());
}

// Turns the event callbacks into a list of strings, so a test can check order as well as presence.
// The handlers keep a pointer to this object, which must therefore stay alive and in place while
// the world runs. Their order follows the members of AdEvents.
struct EventLog {
    std::vector<std::string> events;
    AdEvents Handlers() {
        return {[this](const platform::AdPaidValue& v) { events.push_back("paid " + v.currencyCode); },
                [this] { events.push_back("impression"); },
                [this] { events.push_back("clicked"); },
                [this] { events.push_back("opened"); },
                [this] { events.push_back("closed"); },
                [this](const AdError& e) { events.push_back("failed " + std::to_string(e.code)); }};
    }
};

// Walks one ad through its whole life. At 0.5 s the skip delay of 3 s still blocks Close; at 3.5 s
// it no longer does. Showing the spent handle again reports error 1 through the same handlers.
TEST(AdNetwork, AShownAdOpensPaysOffersCloseAfterTheSkipDelayAndShowsOnlyOnce) {
    AdNetworkConfig c = WithFill(1.0);
    c.formats[static_cast<size_t>(AdFormat::Interstitial)].skipDelay = 3;
    Net n(c);
    EventLog log;
    AdHandle ad = n.LoadNow(kUnit, AdFormat::Interstitial).first;
    ASSERT_NE(ad, 0u);
    n.net.SetEvents(ad, log.Handlers());
    ASSERT_TRUE(n.net.CanShow(ad));
    n.net.Show(ad);
    ASSERT_NE(n.net.OnScreen(), nullptr);
    EXPECT_FALSE(n.net.CanShow(ad));
    n.Run(0.5);
    EXPECT_EQ(log.events, (std::vector<std::string>{"opened", "impression", "paid USD"}));
    EXPECT_FALSE(n.net.Close());  // the close button is not there yet
    n.Run(3);
    EXPECT_TRUE(n.net.Close());
    EXPECT_EQ(n.net.OnScreen(), nullptr);
    n.Run(0.5);
    EXPECT_EQ(log.events.back(), "closed");
    n.net.Show(ad);  // spent
    n.Run(0.5);
    EXPECT_EQ(log.events.back(), "failed 1");
}

// The second show is refused with error 3 and leaves the first ad on screen. The refusal does not
// use up the second ad.
TEST(AdNetwork, NothingIsShownOverAnotherFullScreenAd) {
    Net n(WithFill(1.0));
    EventLog first, second;
    AdHandle a = n.LoadNow(kUnit, AdFormat::Interstitial).first;
    AdHandle b = n.LoadNow(kUnit, AdFormat::Rewarded).first;
    n.net.SetEvents(a, first.Handlers());
    n.net.SetEvents(b, second.Handlers());
    n.net.Show(a);
    n.net.Show(b);
    n.Run(0.5);
    EXPECT_EQ(n.net.OnScreen()->handle, a);
    EXPECT_EQ(second.events, (std::vector<std::string>{"failed 3"}));
    EXPECT_TRUE(n.net.CanShow(b));  // a refused show leaves the ad usable
}

TEST(AdNetwork, AConfiguredShowFailureRateMakesShowsFailToOpen) {
    AdNetworkConfig c = WithFill(1.0);
    c.formats[static_cast<size_t>(AdFormat::Interstitial)].showFailureRate = 1.0;
    c.formats[static_cast<size_t>(AdFormat::Interstitial)].showError = {7, "Broken."};
    Net n(c);
    EventLog log;
    AdHandle ad = n.LoadNow(kUnit, AdFormat::Interstitial).first;
    n.net.SetEvents(ad, log.Handlers());
    n.net.Show(ad);
    // A failed show never takes the screen, not even for a frame. Its error reaches the handler
    // later, while frames run.
    EXPECT_EQ(n.net.OnScreen(), nullptr);
    n.Run(0.5);
    EXPECT_EQ(log.events, (std::vector<std::string>{"failed 7"}));
}

// The two delays leave a window in which the ad can be closed but has not paid. Closing after 6 s
// is past the reward delay of 5 s and gives one reward; closing after 3 s is past the skip delay
// of 2 s only and gives none.
TEST(AdNetwork, ARewardIsEarnedOnlyByWatchingUntilTheRewardDelay) {
    AdNetworkConfig c = WithFill(1.0);
    auto& r = c.formats[static_cast<size_t>(AdFormat::Rewarded)];
    r.skipDelay = 2;
    r.rewardDelay = 5;
    for (bool watchToEnd : {true, false}) {
        // A handle can be shown only once, so each pass needs a network and an ad of its own.
        Net n(c);
        EventLog log;
        int rewards = 0;
        AdHandle ad = n.LoadNow(kUnit, AdFormat::Rewarded).first;
        n.net.SetEvents(ad, log.Handlers());
        n.net.Show(ad, [&] { ++rewards; });
        n.Run(watchToEnd ? 6 : 3);
        EXPECT_TRUE(n.net.Close());
        // Running on past the reward delay proves that closing early cancels the reward and does
        // not merely postpone it.
        n.Run(10);
        EXPECT_EQ(rewards, watchToEnd ? 1 : 0) << watchToEnd;
        EXPECT_EQ(log.events.back(), "closed");
    }
}

// A click pauses the world at once, as if the browser had come to the front. Frames still run
// while it is paused, which lets the clicked event arrive and the app come back by 1.5 s.
TEST(AdNetwork, AClickOpensTheLinkAndTakesTheAppToTheBackgroundAndBack) {
    Net n(WithFill(1.0));
    EventLog log;
    std::vector<std::string> links;
    n.net.SetLinkOpener([&](const std::string& l) { links.push_back(l); });
    AdHandle ad = n.LoadNow(kUnit, AdFormat::Interstitial).first;
    n.net.SetEvents(ad, log.Handlers());
    EXPECT_FALSE(n.net.Click());  // nothing on screen
    n.net.Show(ad);
    n.Run(0.5);
    EXPECT_TRUE(n.net.Click());
    EXPECT_TRUE(n.world.Paused());
    n.Run(0.5);
    EXPECT_EQ(log.events.back(), "clicked");
    n.Run(1);
    EXPECT_FALSE(n.world.Paused());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(n.net.OnScreen(), nullptr);  // the ad is still up on return
}

TEST(AdNetwork, AutoCloseEndsEveryFullScreenAdByItself) {
    Net n(WithFill(1.0));
    // Set before the show. The ad is still up at 3.9 s and gone at 4.4 s, with no call to Close.
    n.net.SetAutoClose(4);
    EventLog log;
    AdHandle ad = n.LoadNow(kUnit, AdFormat::AppOpen).first;
    n.net.SetEvents(ad, log.Handlers());
    n.net.Show(ad);
    n.Run(3.9);
    EXPECT_NE(n.net.OnScreen(), nullptr);
    n.Run(0.5);
    EXPECT_EQ(n.net.OnScreen(), nullptr);
    EXPECT_EQ(log.events.back(), "closed");
}

// Destroying a shown ad does not pull it off the screen or drop its handlers. It can still be
// closed and reports that, and only then must no live ad remain.
TEST(AdNetwork, AnAdDestroyedWhileOnScreenStillReportsItsClose) {
    Net n(WithFill(1.0));
    EventLog log;
    AdHandle ad = n.LoadNow(kUnit, AdFormat::Interstitial).first;
    n.net.SetEvents(ad, log.Handlers());
    n.net.Show(ad);
    n.net.Destroy(ad);
    n.Run(6);
    EXPECT_TRUE(n.net.Close());
    n.Run(0.5);
    EXPECT_EQ(log.events.back(), "closed");
    EXPECT_EQ(n.net.LiveAds(), 0u);
}

}  // namespace
