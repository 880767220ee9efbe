// The app-open manager: the splash unit by position, the on-resume check
// with its delay, the other formats' flags, the clicked flags and the
// background rule, and the units' expiry and showing flag.
#include <chrono>

#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

// Drives the app-open manager through pauses of the world, which stand for the app going to the
// background and coming back.
class AppOpen : public AdsFixture {
  protected:
    // A splash unit, an on-resume unit and an interstitial, all loaded.
    void Loaded(bool waitLong, bool autoReload = true) {
        // The two app-open units differ in position, so the unit id on screen tells which path
        // showed it: "a1" for the splash and "a2" for a return.
        LoadAdGroup priority;
        priority.listAOAOrder = {AppOpenUnit("SOME_SPLASH", "a1", AppOpenPosition::AppOpen, autoReload),
                                 AppOpenUnit("ONRESUME_112", "a2", AppOpenPosition::OnResume, autoReload)};
        priority.listInterOrder = {Unit("INTER_NEXT_112", "i1")};
        Build(priority, {});
        // Set after Build, which creates the AdsUtilities this flag belongs to.
        ads->waitingInBackgroundShowOnresume = waitLong;
        ads->InitLoadAds();
        Run(1);
    }
    AppOpenAdManager* manager() { return AdsUtilities::AppOpen(); }
    // Finds a unit by its configured name, or gives null. The downcast relies on every unit here
    // being requested for the Admob network.
    AppOpenAdAdmob* Held(const std::string& name) {
        for (const auto& ref : manager()->listAppOpenAd)
            if (AppOpenAd* u = ref.Get(); u && u->Name() == name) return static_cast<AppOpenAdAdmob*>(u);
        return nullptr;
    }
    // Away for `seconds`, then back, then the check's moment and the ad's
    // opened event.
    void Away(double seconds) {
        // Frames keep running while the world is paused, and that is how time away passes. The
        // half second after the return covers the check at 0.3 s and the 0.1 s event latency.
        world->SetPaused(true);
        Run(seconds);
        world->SetPaused(false);
        Run(0.5);
    }
    std::string OnScreenUnit() const {
        const platform::FullScreenAd* ad = network->OnScreen();
        return ad ? ad->unitId : "";
    }
    void CloseAndSettle() {
        Run(1.1);
        ASSERT_TRUE(network->Close());
        Run(2.5);
    }
};

// The flag and the loading panel go up inside the request, before any frame. The panel comes down
// with the opened event, 0.1 s later.
TEST_F(AppOpen, TheSplashRequestShowsTheFirstUnitAtTheAppOpenPositionWhateverItsName) {
    Loaded(false);
    manager()->ShowAppOpenAd();
    EXPECT_TRUE(panel->ActiveSelf()) << "the loading panel stands until the ad opens";
    EXPECT_TRUE(AppOpenAd::IsShowing);
    Run(0.2);
    EXPECT_EQ(OnScreenUnit(), "a1");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(log().Has(engine::log::Level::Warning, "SOME_SPLASH_ADS"));
}

// With the rule set, 10 s away is too short and 20 s is enough; without it both show an ad.
TEST_F(AppOpen, ReturningChecksTheBackgroundRuleWhenItIsSet) {
    struct Case {
        bool waitLong;
        double away;
        bool shown;
    };
    for (const Case c :
         {Case{true, 20, true}, Case{true, 10, false}, Case{false, 10, true}, Case{false, 20, true}}) {
        SCOPED_TRACE(testing::Message() << "waiting " << c.waitLong << ", away " << c.away << " s");
        Loaded(c.waitLong);
        Away(c.away);
        EXPECT_EQ(OnScreenUnit(), c.shown ? "a2" : "");
        // The flags and the spent ad of one case would spoil the next, so each case gets a new
        // world.
        TearDown();
        SetUp();
    }
}

// The check is pending as soon as the pause ends. It has not run at 0.25 s and has run at 0.35 s.
TEST_F(AppOpen, TheCheckLooksThreeTenthsOfASecondAfterTheReturn) {
    Loaded(false);
    world->SetPaused(true);
    Run(1);
    world->SetPaused(false);
    EXPECT_TRUE(manager()->CheckPending());
    Run(0.25);
    EXPECT_FALSE(AppOpenAd::IsShowing);
    Run(0.1);
    EXPECT_TRUE(AppOpenAd::IsShowing);
    EXPECT_FALSE(manager()->CheckPending());
}

// The first return's check falls about 1 s after the interstitial closed, inside the two seconds
// its flag stands, so nothing shows. By the second return more than 2 s have passed.
TEST_F(AppOpen, NoAdWhileAnotherFullScreenAdIsUpOrWithinTwoSecondsOfItsClose) {
    Loaded(false);
    AdsUtilities::Interstitial()->ShowInterstitial("INTER_NEXT_112", nullptr);
    Run(1.2);
    ASSERT_TRUE(network->Close());
    Run(0.2);
    // Back within the interstitial's two seconds: its flag still stands.
    Away(0.5);
    EXPECT_EQ(OnScreenUnit(), "");
    Run(2);
    Away(0.5);
    EXPECT_EQ(OnScreenUnit(), "a2") << "once the flag has settled the next return shows one";
}

// Each flag is raised by hand in place of a real click or rating screen. It works once: the first
// return lowers it and shows nothing, the next one shows the on-resume ad.
TEST_F(AppOpen, LeavingThroughAClickOrAScreenOfOurOwnSkipsExactlyOneReturn) {
    struct Case {
        const char* what;
        bool* flag;
    };
    for (const Case c :
         {Case{"banner", &AdClickedFlags::banner}, Case{"native", &AdClickedFlags::native},
          Case{"native overlay", &AdClickedFlags::nativeOverlay}, Case{"rating", &OutFromRateFlag::value}}) {
        SCOPED_TRACE(c.what);
        Loaded(false);
        *c.flag = true;
        Away(1);
        EXPECT_EQ(OnScreenUnit(), "");
        EXPECT_FALSE(*c.flag) << "the check lowers the flag it acted on";
        Away(1);
        EXPECT_EQ(OnScreenUnit(), "a2");
        TearDown();
        SetUp();
    }
}

// The first return lasts only 0.1 s, less than the check's 0.3 s delay. Leaving again must cancel
// that check, or an ad would open while the app is in the background.
TEST_F(AppOpen, OfTwoQuickReturnsOnlyTheSecondChecks) {
    Loaded(false);
    world->SetPaused(true);
    Run(0.5);
    world->SetPaused(false);
    Run(0.1);
    // Gone again before the first check's moment, and away past it.
    world->SetPaused(true);
    Run(0.5);
    EXPECT_EQ(OnScreenUnit(), "") << "the first check was stopped";
    world->SetPaused(false);
    Run(0.5);
    EXPECT_EQ(OnScreenUnit(), "a2");
}

TEST_F(AppOpen, AnAdHeldLongerThanFourHoursIsNotShownAndStaysHeld) {
    Loaded(false);
    AppOpenAdAdmob* unit = Held("ONRESUME_112");
    ASSERT_TRUE(unit && unit->IsAvailable());
    // Kept so the old ad can still be asked about after the unit has started a new load.
    const platform::AdHandle held = unit->LoadedAd();
    // Loaded 4 hours and 1 minute ago.
    unit->_expireTime = services->WallNow() - std::chrono::minutes(1);
    // Availability depends on the expiry time as well as on holding an ad: the network would still
    // show this handle, but the unit refuses it.
    EXPECT_FALSE(unit->IsAvailable());
    Away(1);
    EXPECT_EQ(OnScreenUnit(), "");
    // A load now does not destroy the expired ad first: only an available
    // one is replaced that way.
    const size_t live = network->LiveAds();
    unit->LoadAd();
    EXPECT_EQ(network->LiveAds(), live);
    EXPECT_TRUE(network->CanShow(held));
    Run(1);
    EXPECT_TRUE(unit->IsAvailable()) << "the new ad is good for four hours";
}

// The flag is still up 1.5 s after the close and down at 2.5 s. By then a unit with auto reload
// holds a new ad, while one without it has only spent its own.
TEST_F(AppOpen, AClosedAdKeepsTheFlagTwoSecondsAndReloadsWhenItShould) {
    for (const bool autoReload : {true, false}) {
        SCOPED_TRACE(autoReload ? "auto reload" : "no reload");
        Loaded(false, autoReload);
        manager()->ShowAppOpenAd();
        Run(1.2);
        ASSERT_TRUE(network->Close());
        Run(1.5);
        EXPECT_TRUE(AppOpenAd::IsShowing) << "within two seconds of the close";
        Run(1);
        EXPECT_FALSE(AppOpenAd::IsShowing);
        EXPECT_EQ(Held("SOME_SPLASH")->IsAvailable(), autoReload);
        TearDown();
        SetUp();
    }
}

TEST_F(AppOpen, AnAdThatFailsToOpenClearsTheFlagAndThePanel) {
    platform::AdNetworkConfig config = Network();
    // Loads still succeed here and only the opening fails, so the test reaches the show step and
    // the reload after it.
    for (auto& f : config.formats) f.showFailureRate = 1.0;
    LoadAdGroup priority;
    priority.listAOAOrder = {AppOpenUnit("AOA_SPLASH_112", "a1", AppOpenPosition::AppOpen)};
    Build(priority, {}, config);
    ads->InitLoadAds();
    Run(1);
    manager()->ShowAppOpenAd();
    Run(0.3);
    EXPECT_FALSE(AppOpenAd::IsShowing);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(
        log().HasFragment(engine::log::Level::Error,
                          "Vexlor SDK: App Open Ads Admob failed to open full screen content with error : "));
    Run(1);
    EXPECT_TRUE(AdsUtilities::AppOpen()->listAppOpenAd[0]->IsAvailable()) << "reloaded after the failure";
}

// Covers two separate worlds. In the first the unit list is empty, and both show requests must
// cope with that.
TEST_F(AppOpen, NoAdsShowsNothingAndAFailedLoadRetriesWithoutAnEvent) {
    noAds = true;
    Loaded(false);
    // With noAds the framework makes no app-open unit at all.
    EXPECT_TRUE(manager()->listAppOpenAd.empty());
    manager()->ShowAppOpenAd();
    manager()->ShowOnResumeAd();
    Run(0.5);
    EXPECT_EQ(OnScreenUnit(), "");
    TearDown();
    SetUp();
    // Build reads this flag and SetUp leaves it alone, so it has to be cleared before the second
    // world.
    noAds = false;
    LoadAdGroup priority;
    priority.listAOAOrder = {AppOpenUnit("AOA_SPLASH_112", "a1", AppOpenPosition::AppOpen)};
    Build(priority, {}, Network(0.0));
    ads->InitLoadAds();
    // The first load fails after about 0.6 s, the retry starts 2 s later at about 2.6 s and fails
    // at about 3.1 s. A third load would not start before about 5 s, so 3.5 s sees exactly two.
    Run(3.5);
    EXPECT_TRUE(log().HasFragment(engine::log::Level::Error,
                                  "Vexlor SDK: App Open Ads Admob failed to load an ad with error : "));
    // SetUp made a new capture, so these lines come from the second world alone.
    for (const auto& line : log().Lines())
        EXPECT_EQ(line.text.find("LOAD_FAIL"), std::string::npos) << line.text;
    EXPECT_EQ(network->Loads().size(), 2u) << "one retry after 2 s";
}

}  // namespace
}  // namespace ads_test
