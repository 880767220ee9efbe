// The rewarded manager: one process-wide pending callback, answered at the
// reward, never at an early close, and false when there is nothing to show.
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

// These tests follow one rewarded unit from request to answer and check when the shared callback
// runs and with what value. Loaded readies the unit in a second of frames; a test then shows it by
// name, moves time past or short of the reward, and closes the ad itself. Answers are collected in
// vectors of int, so 1 stands for true, 0 for false, and the length gives the number of calls. The
// pending callback and the showing flag are static, shared by the whole process and not tied to
// one unit.
class Rewarded : public AdsFixture {
  protected:
    void Loaded() {
        LoadAdGroup normal;
        normal.listRewardedOrder = {Unit("REWARD_HINT_112", "r")};
        Build({}, normal);
        ads->isLoadingGame = false;
        ads->InitLoadAds();
        Run(1);
    }
    RewardedAdManager* manager() { return AdsUtilities::RewardedManager(); }
    bool Logged(const char* text) const { return log().Has(engine::log::Level::Warning, text); }
};

TEST_F(Rewarded, BeforeAnyAdLoadedTheToastShowsAndTheCallbackGetsFalse) {
    LoadAdGroup normal;
    normal.listRewardedOrder = {Unit("REWARD_HINT_112", "r")};
    Build({}, normal);
    ads->isLoadingGame = false;
    ads->InitLoadAds();
    std::vector<int> results;
    // No frame has run since loading began, so no ad can be ready. The result is checked right
    // after the call, which means the false answer has to come from inside it.
    manager()->ShowRewarded("REWARD_HINT_112", [&](bool earned) { results.push_back(earned); });
    EXPECT_EQ(results, (std::vector<int>{0}));
    EXPECT_TRUE(log().Has(engine::log::Level::Info, "Toast: No ads avaiable!"));
    EXPECT_FALSE(Logged("VIDEO_REWARD"));
}

TEST_F(Rewarded, TheRewardAnswersTrueOnceAndTheFlagDropsTwoSecondsAfterTheClose) {
    Loaded();
    std::vector<int> results;
    manager()->ShowRewarded("REWARD_HINT_112", [&](bool earned) { results.push_back(earned); });
    EXPECT_TRUE(RewardedAd::IsShowing);
    EXPECT_TRUE(Logged("VIDEO_REWARD"));
    Run(3.5);  // the reward comes 3 s into the ad
    EXPECT_EQ(results, (std::vector<int>{1}));
    ASSERT_TRUE(network->Close());
    // One second after the close the flag must still be up. The further 1.2 seconds bring the
    // total to 2.2, just past the two-second drop.
    Run(1);
    EXPECT_EQ(results, (std::vector<int>{1})) << "nothing more at the close";
    EXPECT_TRUE(RewardedAd::IsShowing);
    Run(1.2);
    EXPECT_FALSE(RewardedAd::IsShowing);
}

TEST_F(Rewarded, ClosingEarlyAnswersNothingAndTheCallbackWaitsForTheNextRequest) {
    Loaded();
    std::vector<int> results;
    manager()->ShowRewarded("REWARD_HINT_112", [&](bool earned) { results.push_back(earned); });
    // Half of the three seconds the reward needs, so the close comes before anything is earned.
    Run(1.5);
    ASSERT_TRUE(network->Close());
    Run(5);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(static_cast<bool>(RewardedAd::rewardedAction));
}

TEST_F(Rewarded, ASecondRequestWhileOnScreenReplacesTheCallback) {
    Loaded();
    std::vector<int> first, second;
    manager()->ShowRewarded("REWARD_HINT_112", [&](bool earned) { first.push_back(earned); });
    Run(0.5);
    // The unit's ad is spent: this one answers false, and the first caller
    // can no longer be answered.
    manager()->ShowRewarded("REWARD_HINT_112", [&](bool earned) { second.push_back(earned); });
    // Brings the first ad to 4.5 seconds, past its reward, to show that the reward does not reach
    // the replaced callback.
    Run(4);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<int>{0}));
}

TEST_F(Rewarded, AnUnknownNameIsIgnoredWithoutACallback) {
    Loaded();
    bool called = false;
    manager()->ShowRewarded("NOPE", [&](bool) { called = true; });
    // Gives a late answer time to arrive, so the check covers more than the call itself.
    Run(1);
    EXPECT_FALSE(called);
}

TEST_F(Rewarded, NoAdsStillLoadsAndShowsRewardedAds) {
    noAds = true;
    Loaded();
    std::vector<int> results;
    manager()->ShowRewarded("REWARD_HINT_112", [&](bool earned) { results.push_back(earned); });
    Run(3.5);
    EXPECT_EQ(results, (std::vector<int>{1}));
}

TEST_F(Rewarded, PaidEventsAreLoggedAsRevenue) {
    Loaded();
    // A null callback is a valid request: the ad still shows and its payment is still reported.
    manager()->ShowRewarded("REWARD_HINT_112", nullptr);
    Run(0.5);
    EXPECT_TRUE(log().HasFragment(engine::log::Level::Info, "Vexlor SDK: Rewarded Ads Admob paid "));
    EXPECT_TRUE(log().HasFragment(engine::log::Level::Error, "REVENUE: sendRevenueAdmobToAdjust: "));
}

}  // namespace
}  // namespace ads_test
