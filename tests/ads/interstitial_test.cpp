// The interstitial manager: the single result callback, the loading panel,
// the cooldown after every close and the showing flag.
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

// Tests go through the manager and check three things together: the callback results, the static
// flags and what the network has on screen.
class Interstitial : public AdsFixture {
  protected:
    // One unit, loaded, with a 30 s cooldown.
    void Loaded(bool autoReload = true) {
        LoadAdGroup priority;
        priority.listInterOrder = {Unit("INTER_NEXT_112", "a", "", autoReload)};
        Build(priority, {});
        // Set after Build, which creates the object, and before the first show, whose close starts
        // the cooldown.
        ads->desTimeWaitInters = 30;
        ads->InitLoadAds();
        Run(1);
    }
    // Asks, waits for the ad to open, closes it as soon as it may.
    void ShowAndClose(std::vector<int>& results) {
        manager()->ShowInterstitial("INTER_NEXT_112", [&results](bool ok) { results.push_back(ok); });
        // Covers the opening and the time before the network allows the ad to be closed.
        Run(1.1);
        // A fatal failure here leaves only this helper; the calling test goes on and has to notice
        // through its results.
        ASSERT_TRUE(network->Close());
        Run(0.2);
    }
    InterstitialAdManager* manager() { return AdsUtilities::InterstitialManager(); }
    int Shows() const {
        int n = 0;
        // Counts log lines that equal the event name exactly; each match adds one.
        for (const auto& line : log().Lines()) n += line.text == "INTERSTITIAL_ADS";
        return n;
    }
};

TEST_F(Interstitial, AnUnknownNameAnswersFalseAtOnce) {
    Loaded();
    std::vector<int> results;
    manager()->ShowInterstitial("NOPE", [&](bool ok) { results.push_back(ok); });
    // Checked without a Run: the refusal comes within the call, so a caller is not left waiting.
    EXPECT_EQ(results, (std::vector<int>{0}));
    EXPECT_EQ(network->OnScreen(), nullptr);
}

TEST_F(Interstitial, AShownAdRaisesThePanelUntilOpenAnswersTrueAtCloseAndKeepsTheFlagTwoSeconds) {
    Loaded();
    std::vector<int> results;
    manager()->ShowInterstitial("INTER_NEXT_112", [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(panel->ActiveSelf());
    // The flag is raised by the request itself, before the ad has opened.
    EXPECT_TRUE(InterstitialAd::IsShowing);
    Run(0.2);
    EXPECT_FALSE(panel->ActiveSelf()) << "the opened event takes the panel down";
    EXPECT_TRUE(results.empty());
    Run(1);
    ASSERT_TRUE(network->Close());
    Run(0.2);
    EXPECT_EQ(results, (std::vector<int>{1}));
    // With the 0.2 s above this makes one second since the close; the next step brings it to 2.3
    // s, past the two seconds for which the flag is kept.
    Run(0.8);
    EXPECT_TRUE(InterstitialAd::IsShowing) << "one second after the close";
    Run(1.3);
    EXPECT_FALSE(InterstitialAd::IsShowing) << "two seconds after the close";
    EXPECT_EQ(Shows(), 1);
}

TEST_F(Interstitial, TheCooldownRefusesAtOnceAndRunsFromTheLatestClose) {
    Loaded();
    std::vector<int> results;
    ShowAndClose(results);
    Run(10);
    // Within the cooldown: false at once, nothing shown, no show event.
    manager()->ShowInterstitial("INTER_NEXT_112", [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, (std::vector<int>{1, 0}));
    EXPECT_EQ(network->OnScreen(), nullptr);
    EXPECT_EQ(Shows(), 1);
    // A second close 10 s after the first (shown past the cooldown).
    manager()->ShowInterstitialWithoutWaiting("INTER_NEXT_112", [&](bool ok) { results.push_back(ok); });
    Run(1.1);
    ASSERT_TRUE(network->Close());
    Run(0.2);
    ASSERT_EQ(results.back(), 1);
    // A cooldown counted from the first close would be over by now. The second close restarted the
    // 30 s, of which about 25 have passed; the 6 s below complete them.
    Run(25);  // 35 s after the first close, 25 after the second
    EXPECT_TRUE(InterstitialAdManager::waitingForInter);
    Run(6);
    EXPECT_FALSE(InterstitialAdManager::waitingForInter);
}

TEST_F(Interstitial, WithoutAutoReloadACloseStartsNoNewLoad) {
    Loaded(false);
    std::vector<int> results;
    // Counted once the first load is in, so only a load caused by the close could change it.
    const size_t before = network->Loads().size();
    ShowAndClose(results);
    Run(5);
    EXPECT_EQ(network->Loads().size(), before);
}

TEST_F(Interstitial, AFailureToOpenAnswersFalseClearsTheFlagAndReloads) {
    platform::AdNetworkConfig c = Network();
    c.formats[static_cast<size_t>(platform::AdFormat::Interstitial)].showFailureRate = 1.0;
    LoadAdGroup priority;
    priority.listInterOrder = {Unit("INTER_NEXT_112", "a")};
    Build(priority, {}, c);
    ads->InitLoadAds();
    Run(1);
    std::vector<int> results;
    // The reload is expected within 0.3 s, so it starts directly after the failed opening and not
    // after the two-second retry delay.
    const size_t before = network->Loads().size();
    manager()->ShowInterstitial("INTER_NEXT_112", [&](bool ok) { results.push_back(ok); });
    Run(0.3);
    EXPECT_EQ(results, (std::vector<int>{0}));
    EXPECT_FALSE(InterstitialAd::IsShowing);
    EXPECT_EQ(network->Loads().size(), before + 1);
}

// Only one callback is held. The unknown name answers its own false at once, and by then it has
// displaced the first callback, so the later close has nobody left to tell.
TEST_F(Interstitial, ALaterRequestReplacesThePendingCallbackUncalled) {
    Loaded();
    std::vector<int> first, second;
    manager()->ShowInterstitial("INTER_NEXT_112", [&](bool ok) { first.push_back(ok); });
    Run(0.5);
    manager()->ShowInterstitial("NOPE", [&](bool ok) { second.push_back(ok); });
    Run(1);
    network->Close();
    Run(0.5);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<int>{0}));
}

TEST_F(Interstitial, UnitsAreMadeFromTheLastRecordFirstAndSwitchedOffRecordsDropped) {
    LoadAdGroup priority;
    priority.listInterOrder = {Unit("INTER_NEXT_112", "early"), Unit("INTER_NEXT_112", "late"),
                               AdRequestInfo("INTER_SPLASH_112", AdNetwork::None, "x", "", true)};
    Build(priority, {});
    ads->InitLoadAds();
    // The switched-off record is removed from the order list itself, not merely skipped while the
    // units are made.
    EXPECT_EQ(ads->AdsOrderPriority.listInterOrder.size(), 2u);
    ASSERT_EQ(manager()->listInterAd.size(), 2u);
    // Both units share a name and Find returns the first match. As the last record is made first,
    // "late" wins over "early".
    EXPECT_EQ(manager()->Find("INTER_NEXT_112")->AdID(), "late");
    EXPECT_EQ(world->Find("Ads/Ad Manager/INTER_NEXT_112") != nullptr, true);
}

TEST_F(Interstitial, NoAdsCreatesNoInterstitialUnits) {
    // Set before Build, so it already holds when the units are made.
    noAds = true;
    LoadAdGroup priority;
    priority.listInterOrder = {Unit("INTER_NEXT_112", "a")};
    priority.listRewardedOrder = {Unit("REWARD_HINT_112", "r")};
    Build(priority, {});
    ads->InitLoadAds();
    EXPECT_TRUE(manager()->listInterAd.empty());
    // Rewarded units are still made: the switch covers interstitials, not ads the player asks for.
    EXPECT_EQ(AdsUtilities::RewardedManager()->listRewardedAd.size(), 1u);
}

}  // namespace
}  // namespace ads_test
