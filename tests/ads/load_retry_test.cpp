// The load-retry policy and the identifier fallback, through the
// interstitial and rewarded units on the simulated network.
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

class LoadRetry : public AdsFixture {};

std::vector<double> Gaps(const std::vector<platform::AdLoadRecord>& loads) {
    std::vector<double> gaps;
    for (size_t i = 1; i < loads.size(); ++i) gaps.push_back(loads[i].time - loads[i - 1].time);
    return gaps;
}

TEST_F(LoadRetry, FailuresRetryAfterTwoFourEightUpToSixtyFourSecondsAndAlternateIdentifiers) {
    LoadAdGroup priority;
    priority.listInterOrder = {Unit("INTER_NEXT_112", "primary", "secondary")};
    Build(priority, {}, Network(0.0, 0.0));
    ads->InitLoadAds();
    Run(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    const auto& loads = network->Loads();
    ASSERT_EQ(loads.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    auto gaps = Gaps(loads);
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.1) << "retry " << i + 1;
    EXPECT_EQ(LoadedUnitIds(), (std::vector<std::string>{"primary", "secondary", "primary", "secondary",
                                                         "primary", "secondary", "primary", "secondary"}));
    EXPECT_TRUE(
        log().HasFragment(engine::log::Level::Error,
                          "Vexlor SDK: Intersitial Ads Admob  failed to load INTER_NEXT_112 with error : "));
}

TEST_F(LoadRetry, AUnitWithOneIdentifierKeepsIt) {
    LoadAdGroup priority;
    priority.listRewardedOrder = {Unit("REWARD_HINT_112", "only", "  ")};
    Build(priority, {}, Network(0.0, 0.0));
    ads->InitLoadAds();
    Run(2 + 4 + 1);
    EXPECT_EQ(LoadedUnitIds(), (std::vector<std::string>{"only", "only", "only"}));
}

TEST_F(LoadRetry, ASuccessRestartsTheSequenceAtTwoSeconds) {
    LoadAdGroup priority;
    priority.listInterOrder = {Unit("INTER_NEXT_112", "a", "b", true)};
    Build(priority, {}, Network(1.0, 0.0));
    services->reachability().Force(false);
    ads->InitLoadAds();
    Run(2 + 4 + 1);  // three failures: the next retry is 8 s away
    ASSERT_EQ(network->Loads().size(), 3u);
    services->reachability().Force(true);
    Run(8);  // the fourth load fills
    ASSERT_EQ(network->Loads().size(), 4u);
    auto* inter = AdsUtilities::InterstitialManager()->listInterAd[0].Get();
    EXPECT_EQ(inter->retryAttempt, 0);
    // Shown and closed, the unit reloads by itself: offline, that load fails
    // and is retried after 2 s again, not 16.
    bool result = false;
    AdsUtilities::Interstitial()->ShowInterstitial("INTER_NEXT_112", [&](bool ok) { result = ok; });
    services->reachability().Force(false);
    Run(1.5);
    ASSERT_TRUE(network->Close());
    Run(0.5);
    EXPECT_TRUE(result);
    const size_t afterClose = network->Loads().size();
    Run(2.2);
    EXPECT_EQ(network->Loads().size(), afterClose + 1);
    EXPECT_NEAR(Gaps(network->Loads()).back(), 2, 0.1);
}

TEST_F(LoadRetry, AUnitNeverHasMoreThanOneRetryPending) {
    LoadAdGroup priority;
    priority.listInterOrder = {Unit("INTER_NEXT_112", "a", "b")};
    Build(priority, {}, Network(0.0, 0.0));
    ads->InitLoadAds();
    Run(0.2);
    auto* unit = AdsUtilities::InterstitialManager()->listInterAd[0].Get();
    // Loads asked for from elsewhere while a retry waits: each failure
    // takes the place of the waiting retry instead of adding one.
    unit->LoadAd();
    unit->LoadAd();
    Run(0.2);
    const size_t before = network->Loads().size();
    ASSERT_EQ(before, 3u);
    Run(60);
    // One chain from here (8, 16, 32 s), not three.
    EXPECT_EQ(network->Loads().size(), before + 3);
}

}  // namespace
}  // namespace ads_test
