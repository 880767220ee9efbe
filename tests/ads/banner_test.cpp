// Banner units and their manager on the simulated network: hidden loads,
// switching by name, the three ways of hiding, the collapsible request,
// the re-request on the way back to the app, clicks and collapsing.
#include "platform/ad_network/banner_view.h"
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

// The fourth constructor argument stays an empty string. With the defaults a test gets a plain
// bottom banner that reloads by itself, so only the cases about collapsing or reloading need the
// last two arguments.
BannerAdRequest Banner(std::string name, std::string id, BannerPosition position = BannerPosition::Bottom,
                       bool collapsible = false, bool autoReload = true) {
    return BannerAdRequest(std::move(name), AdNetwork::Admob, std::move(id), "", position, collapsible,
                           autoReload);
}

// Tests build their units through Loaded, drive them through manager() and judge the outcome from
// the simulated network's side through views(), so a unit's own flags and what is really on screen
// can be checked against each other.
class Banners : public AdsFixture {
  protected:
    // The units, loaded and hidden.
    void Loaded(std::vector<BannerAdRequest> units, platform::AdNetworkConfig config = Network()) {
        // The units go into the priority group, which InitLoadAds requests by itself; the normal
        // group would wait for EndLoading.
        LoadAdGroup priority;
        priority.listBannerOrder = std::move(units);
        Build(priority, {}, std::move(config));
        ads->InitLoadAds();
        // A banner request answers in about half a second, so one second is enough for every unit
        // to hold its ad.
        Run(1);
    }
    BannerAdManager* manager() { return AdsUtilities::BannerManager(); }
    // A name without a unit gives null, and the cast passes null through. Tests that dereference
    // the result must have loaded that name first.
    BannerAdAdmob* unit(std::string_view name) { return dynamic_cast<BannerAdAdmob*>(manager()->Find(name)); }
    platform::BannerViews& views() { return network->Banners(); }
    // The view is looked up anew on each call because a unit's view can be destroyed by hiding;
    // keep the pointer no longer than the check that needs it.
    const platform::InlineAd* viewOf(std::string_view name) { return views().Find(unit(name)->View()); }
    // The banners the player sees, by unit id.
    std::vector<std::string> OnScreen() {
        std::vector<std::string> ids;
        // Both flags count: a unit may already report IsShowing while its ad is still on the way,
        // and the player sees nothing until the ad is there.
        for (const auto& v : views().Views())
            if (v.visible && v.hasAd) ids.push_back(v.unitId);
        return ids;
    }
    // The list of requests grows over the whole test, so tests take the count before a step and
    // compare the difference.
    int Requests() const { return static_cast<int>(network->Banners().Requests().size()); }
};

TEST_F(Banners, UnitsLoadHiddenAndShowOnlyWhenAsked) {
    Loaded({Banner("BANNER_PLAY_112", "play")});
    EXPECT_TRUE(unit("BANNER_PLAY_112")->IsLoaded());
    EXPECT_FALSE(unit("BANNER_PLAY_112")->IsShowing());
    EXPECT_TRUE(OnScreen().empty());
    // The two spaces after "Admob" belong to the logged text and must stay in the fragment.
    EXPECT_TRUE(log().HasFragment(engine::log::Level::Info,
                                  "Vexlor SDK: Banner Ads Admob  loading: BANNER_PLAY_112, id:play"));
    manager()->ShowBanner("BANNER_PLAY_112");
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"play"}));
    EXPECT_EQ(BannerAdManager::CurrentBanner.Get(), unit("BANNER_PLAY_112"));
    // The impression is looked for only after some simulated time, not straight after the show
    // call.
    Run(0.3);
    EXPECT_TRUE(
        log().HasFragment(engine::log::Level::Info, "Vexlor SDK: Banner Ads Admob recorded an impression."));
}

TEST_F(Banners, SwitchingByName) {
    Loaded({Banner("A", "a"), Banner("B", "b")});
    manager()->ShowBanner("A");
    // Counted after the first show, so any request made by repeating the same name would appear as
    // a difference.
    const int requests = Requests();
    manager()->ShowBanner("A");
    EXPECT_EQ(Requests(), requests) << "the same name twice changes nothing";
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"a"}));

    manager()->ShowBanner("B");
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"b"})) << "one banner at a time";
    EXPECT_EQ(BannerAdManager::CurrentBanner.Get(), unit("B"));

    // Asking for a missing name is not a no-op: B is hidden first, and CurrentBanner ends up null.
    manager()->ShowBanner("NOPE");
    EXPECT_TRUE(OnScreen().empty()) << "an unknown name hides the current banner and shows nothing";
    EXPECT_EQ(BannerAdManager::CurrentBanner.Get(), nullptr);
}

// A sits in the priority group and B in the normal one, which leaves B still loading at the moment
// it is asked for.
TEST_F(Banners, ABannerNotLoadedYetIsNotShownAndTheCurrentOneIsHidden) {
    LoadAdGroup priority;
    priority.listBannerOrder = {Banner("A", "a")};
    LoadAdGroup normal;
    normal.listBannerOrder = {Banner("B", "b")};
    Build(priority, normal);
    ads->InitLoadAds();
    Run(1);
    manager()->ShowBanner("A");
    EndLoading();  // B is requested now and answers in half a second
    manager()->ShowBanner("B");
    EXPECT_TRUE(OnScreen().empty());
    EXPECT_EQ(BannerAdManager::CurrentBanner.Get(), nullptr);
    // Long enough for B's answer to arrive. ShowBanner leaves no pending wish behind, so the late
    // ad stays hidden.
    Run(1);
    EXPECT_TRUE(OnScreen().empty()) << "arriving later does not put it on screen";
}

TEST_F(Banners, TheCollapsibleRequestExtraFollowsThePosition) {
    // Center has no extra of its own and falls to "bottom"; a unit that is not collapsible sends
    // an empty extra whatever its position.
    struct Case {
        BannerPosition position;
        bool collapsible;
        const char* extra;
    } cases[] = {{BannerPosition::Top, true, "top"},
                 {BannerPosition::Bottom, true, "bottom"},
                 {BannerPosition::Center, true, "bottom"},
                 {BannerPosition::Top, false, ""}};
    std::vector<BannerAdRequest> units;
    for (size_t i = 0; i < std::size(cases); ++i)
        units.push_back(Banner("U" + std::to_string(i), "id" + std::to_string(i), cases[i].position,
                               cases[i].collapsible));
    Loaded(units);
    const auto& requests = views().Requests();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string id = "id" + std::to_string(i);
        // Matched by unit id, not by index, so the test does not rely on the order in which the
        // units are requested.
        auto it =
            std::find_if(requests.begin(), requests.end(), [&](const auto& r) { return r.unitId == id; });
        // Has to be fatal: the next line dereferences the iterator, which would be the end one if
        // no request carried the id.
        ASSERT_NE(it, requests.end()) << id;
        EXPECT_EQ(it->collapsible, cases[i].extra) << id;
    }
}

// A plain banner is only hidden and keeps its ad. A collapsible one loses its view and requests a
// new ad at once, so it is not loaded until that answers. Without auto reload the view goes and
// nothing replaces it.
TEST_F(Banners, HidingDependsOnAutoReloadAndCollapsible) {
    struct Case {
        const char* name;
        bool collapsible, autoReload;
        bool viewKept, newRequest, stillLoaded;
    } cases[] = {
        {"PLAIN", false, true, true, false, true},
        {"COLLAPSIBLE", true, true, false, true, false},
        {"NO_RELOAD", false, false, false, false, false},
    };
    std::vector<BannerAdRequest> units;
    for (const auto& c : cases)
        units.push_back(Banner(c.name, c.name, BannerPosition::Bottom, c.collapsible, c.autoReload));
    Loaded(units);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager()->ShowBanner(c.name);
        // Saved before hiding, since afterwards the unit may no longer refer to this view and its
        // destruction could not be checked.
        const platform::InlineAdId shownView = unit(c.name)->View();
        const int before = Requests();
        manager()->HideCurrentBanner();
        EXPECT_FALSE(unit(c.name)->IsShowing());
        EXPECT_TRUE(OnScreen().empty());
        EXPECT_EQ(views().Exists(shownView), c.viewKept);
        // Checked with no Run in between: the replacement request must go out within the hide call
        // itself.
        EXPECT_EQ(Requests() - before, c.newRequest ? 1 : 0);
        EXPECT_EQ(unit(c.name)->IsLoaded(), c.stillLoaded);
        EXPECT_EQ(BannerAdManager::CurrentBanner.Get(), nullptr);
    }
    // Gives the replacement for COLLAPSIBLE time to arrive; NO_RELOAD has no request under way and
    // stays empty.
    Run(1);
    // The fresh collapsible ad shows when asked; the destroyed one is not
    // touched again and shows nothing until it loads anew.
    manager()->ShowBanner("COLLAPSIBLE");
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"COLLAPSIBLE"}));
    manager()->ShowBanner("NO_RELOAD");
    EXPECT_TRUE(OnScreen().empty());
    EXPECT_EQ(views().StaleCalls(), 0);
}

// B is already loaded, yet LoadAndShowBanner requests a new ad and shows that one. IsShowing turns
// true at once, ahead of the ad itself.
TEST_F(Banners, LoadAndShowDisplaysTheAdAsSoonAsItArrivesAndHidesAnother) {
    Loaded({Banner("A", "a"), Banner("B", "b")});
    manager()->ShowBanner("A");
    manager()->LoadAndShowBanner("B");
    EXPECT_TRUE(OnScreen().empty()) << "A is hidden, B is on its way";
    EXPECT_TRUE(unit("B")->IsShowing());
    Run(0.6);
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"b"}));
    const int before = Requests();
    // Unlike ShowBanner, an unknown name here leaves the current banner alone and requests
    // nothing.
    manager()->LoadAndShowBanner("NOPE");
    EXPECT_EQ(Requests(), before);
    EXPECT_EQ(BannerAdManager::CurrentBanner.Get(), unit("B"));
}

// Each row raises at most one static flag, so a refusal can be traced to that flag alone. The
// first row, with none raised, shows that the request does happen otherwise.
TEST_F(Banners, ComingBackToTheAppReRequestsAShowingCollapsibleBannerOnlyWhenNothingElseIsUp) {
    struct Case {
        const char* why;
        bool collapsible;
        bool* flag;
        bool reRequested;
    } cases[] = {
        {"collapsible, nothing else up", true, nullptr, true},
        {"a plain banner", false, nullptr, false},
        {"an interstitial up", true, &InterstitialAd::IsShowing, false},
        {"a rewarded ad up", true, &RewardedAd::IsShowing, false},
        {"an app-open ad up", true, &AppOpenState::isShowingAd, false},
        {"back from the rating screen", true, &OutFromRateFlag::value, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The flags and CurrentBanner are static and outlive the world, so each row has to start
        // by resetting them.
        ResetStatics();
        Loaded({Banner("B", "b", BannerPosition::Bottom, c.collapsible)});
        manager()->ShowBanner("B");
        if (c.flag) *c.flag = true;
        const int before = Requests();
        // Pausing and resuming stands for leaving the app and returning; the request, if any, is
        // made during the resume.
        world->SetPaused(true);
        world->SetPaused(false);
        EXPECT_EQ(Requests() - before, c.reRequested ? 1 : 0);
        if (c.flag) *c.flag = false;
        // Lets a new request answer, so the last check covers both the untouched banner and the
        // one that was loaded again.
        Run(0.6);
        EXPECT_EQ(OnScreen(), (std::vector<std::string>{"b"})) << "the banner stays on screen";
        world.reset();
    }
}

// The wish to show belongs to the failed request alone; the retry that follows is an ordinary
// hidden load.
TEST_F(Banners, AFailedLoadAndShowRetriesHiddenAndALoadWhileARetryWaitsIsIgnored) {
    Loaded({Banner("B", "b")});
    services->reachability().Force(false);
    manager()->LoadAndShowBanner("B");
    Run(0.6);
    EXPECT_FALSE(unit("B")->IsShowing()) << "a failed request stops counting as showing";
    EXPECT_TRUE(log().HasFragment(engine::log::Level::Error,
                                  "Vexlor SDK: Banner Ads Admob  failed to load B with error : "));
    const int before = Requests();
    // While a retry waits, both calls return without a request, and the second does not turn the
    // retry into one that shows.
    unit("B")->LoadAd();
    unit("B")->LoadAndShowAd();
    EXPECT_EQ(Requests(), before) << "the pending retry is the next request";
    services->reachability().Force(true);
    // The first retry comes two seconds after the failure, so it is due within this step, now with
    // the network reachable. The next 0.6 s are for its answer.
    Run(2.1);
    EXPECT_EQ(Requests(), before + 1);
    Run(0.6);
    EXPECT_TRUE(unit("B")->IsLoaded());
    EXPECT_TRUE(OnScreen().empty()) << "the retry loads hidden";
}

TEST_F(Banners, ATapIsAClickThatLeavesTheAppAndComesBack) {
    Loaded({Banner("B", "b")});
    manager()->ShowBanner("B");
    ASSERT_TRUE(views().Tap(unit("B")->View()));
    EXPECT_TRUE(world->Paused()) << "the link took the player away";
    // The click is reported while the app is still paused; the return follows within the next 1.2
    // s.
    Run(0.2);
    EXPECT_TRUE(BannerAd::IsAdClicked);
    EXPECT_TRUE(log().HasFragment(engine::log::Level::Info, "Vexlor SDK: Banner Ads Admob was clicked."));
    Run(1.2);
    EXPECT_FALSE(world->Paused());
    EXPECT_TRUE(log().HasFragment(engine::log::Level::Info,
                                  "Vexlor SDK: Banner Ads Admob full screen content closed."));
    // This banner is plain, so hiding keeps its view. The tap is refused because the view is
    // hidden, not because it is gone.
    manager()->HideCurrentBanner();
    EXPECT_FALSE(views().Tap(unit("B")->View())) << "a hidden banner cannot be tapped";
}

TEST_F(Banners, ACollapsibleBannerArrivesOpenAndFoldsByItsButtonOrAfterTheNetworksTime) {
    platform::AdNetworkConfig config = Network();
    // Set before Loaded, which hands the configuration to Build. The formats are indexed by the
    // enum's numeric value.
    config.formats[static_cast<size_t>(platform::AdFormat::Banner)].collapseAfter = 3;
    Loaded({Banner("C", "c", BannerPosition::Bottom, true), Banner("D", "d", BannerPosition::Top, true)},
           config);
    manager()->ShowBanner("C");
    EXPECT_TRUE(viewOf("C")->expanded);
    // With a limit of 3 s the banner is still open 2.5 s after the show and folded at 3.5 s.
    Run(2.5);
    EXPECT_TRUE(viewOf("C")->expanded);
    Run(1);
    EXPECT_FALSE(viewOf("C")->expanded) << "folded after the configured time";

    manager()->ShowBanner("D");
    // D was loaded together with C and has been hidden for longer than 3 s, yet it is still open:
    // waiting hidden does not fold it.
    ASSERT_TRUE(viewOf("D")->expanded);
    EXPECT_TRUE(views().Collapse(unit("D")->View()));
    EXPECT_FALSE(viewOf("D")->expanded);
    EXPECT_FALSE(views().Collapse(unit("D")->View())) << "nothing left to fold";
}

TEST_F(Banners, WithNoAdsNoBannerUnitIsMadeAndTheSpaceIsGivenBack) {
    // Has to be set before Loaded, because the units are made, or left out, in there.
    noAds = true;
    Loaded({Banner("B", "b")});
    // The manager exists even without units, so callers can go on asking for banners by name and
    // simply get nothing.
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(manager()->Find("B"), nullptr);
    EXPECT_FALSE(AdsUtilities::BannerSpaceWanted());
    manager()->ShowBanner("B");
    EXPECT_TRUE(OnScreen().empty());
    EXPECT_TRUE(views().Requests().empty());
}

TEST_F(Banners, TheAnchoredAdaptiveSizeSpansTheWidthAndStaysInItsBounds) {
    // The height depends on both sides of the screen: a width of 411 gives 62 at a height of 731
    // but 45 at 300. The width is passed on unchanged.
    struct Case {
        float width, height;
        int expectedHeight;
    } cases[] = {{411, 731, 62}, {320, 568, 50}, {800, 1280, 90}, {731, 411, 61}, {411, 300, 45}};
    for (const auto& c : cases) {
        const platform::AdSize size = platform::AnchoredAdaptiveBannerSize(c.width, c.height);
        EXPECT_EQ(size.widthDp, static_cast<int>(c.width));
        EXPECT_EQ(size.heightDp, c.expectedHeight) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace ads_test
