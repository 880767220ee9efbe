// Level counting, the pacing rule, and what the paced interstitial and the
// banner choice ask of the ad formats.
#include <climits>

#include "ads_policy/ad_ids.h"
#include "tests/ads_policy/ads_policy_fixture.h"

namespace ads_policy_test {
namespace {

using engine::log::Level;
using TypeCountLevel = AdsManager::TypeCountLevel;

// Checks the pacing rule on bare numbers first, then how remote text becomes those numbers, how
// played levels are counted, and finally what a manager asks of the ad formats. The level count,
// the counting mode and the registered formats are static and outlive a test, so the fixture
// resets them in its destructor and tests set the count before they ask. Recording fakes stand in
// for the formats. They keep the result callbacks, and the test decides when an ad closes and with
// what result.
TEST(AdsPacing, EligibleFollowsStartAndDistance) {
    struct Case {
        int start, distance;
        std::vector<int> eligible;  // among level counts 0 to 9
    };
    // With start 3 and distance 2, count 7 is 4 past the start, two whole steps, and is eligible;
    // count 6 is 3 past it and is not. Count 1 lies a whole step below the start and is still
    // refused. Distance 0 leaves only the start itself.
    const Case cases[] = {
        {1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {3, 2, {3, 5, 7, 9}},
        {2, 0, {2}},
        {3, -2, {3, 5, 7, 9}},  // a negative distance paces like its size
        {0, 3, {0, 3, 6, 9}},
        {12, 1, {}},
    };
    for (const Case& c : cases)
        for (int count = 0; count <= 9; ++count) {
            // Looking the count up in the list tests both answers, so a count missing from the
            // list must be refused.
            const bool expected = std::find(c.eligible.begin(), c.eligible.end(), count) != c.eligible.end();
            EXPECT_EQ(AdsManager::Eligible(count, c.start, c.distance), expected)
                << "start " << c.start << ", distance " << c.distance << ", count " << count;
        }
}

TEST(AdsPacing, ExtremeRemoteValuesNeitherOverflowNorCrash) {
    // The gap here is 2^32 - 1, which no int holds, so the subtraction needs a wider type.
    EXPECT_TRUE(AdsManager::Eligible(INT_MAX, INT_MIN, 1));
    EXPECT_FALSE(AdsManager::Eligible(5, INT_MIN, INT_MIN));  // 5 + 2^31 is not a multiple of 2^31
    // 0 is exactly 2^31 past the start, one whole step of a distance whose size does not fit an
    // int either.
    EXPECT_TRUE(AdsManager::Eligible(0, INT_MIN, INT_MIN));
    // Distance 1 divides any gap, so only the check that the count has reached the start can
    // refuse this.
    EXPECT_FALSE(AdsManager::Eligible(INT_MIN, INT_MAX, 1));
}

TEST(PacingValues, ANumberThatCannotBeALevelCountIsRefusedForOne) {
    struct Case {
        const char* text;
        int read;
        bool refused;
    };
    // Zero is accepted as it stands, while negative numbers are refused. 2147483648 is one more
    // than an int holds; its low 32 bits would read as -2147483648.
    const Case cases[] = {
        {"3", 3, false},          {"0", 0, false},         {"2147483647", 2147483647, false}, {"-2", 1, true},
        {"-2147483648", 1, true}, {"2147483648", 1, true},  // does not fit; never cut to its low bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing_support::ServicesHarness services;
        services.Create({{"DISTANCE_INTERS_112", c.text}, {"START_BANNER_COLLAP_RESULT_112", c.text}});
        // Opened after Create, so the errors counted below belong to the two reads that follow.
        engine::log::Capture seen;
        EXPECT_EQ(InterController().Distance(), c.read);
        EXPECT_EQ(BannerController().StartResult(), c.read);
        // Two keys hold the same text, so a refused text logs one error for each of them.
        EXPECT_EQ(seen.Count(Level::Error), c.refused ? 2u : 0u);
        if (c.refused) {
            // The count alone would also pass if one key were logged twice.
            EXPECT_TRUE(seen.HasFragment(Level::Error, "DISTANCE_INTERS_112"));
            EXPECT_TRUE(seen.HasFragment(Level::Error, "START_BANNER_COLLAP_RESULT_112"));
        }
    }
}

class LevelCounting : public AdsPolicyTest {};

TEST_F(LevelCounting, EachCountingModeAdvancesOnItsOwnEvents) {
    struct Case {
        TypeCountLevel type;
        int afterPlay, afterWin, afterLose;
    };
    // The numbers are running totals after a play, a win and a loss in that order. WinAndLose
    // stays at 0 after the play, then goes to 1 and 2.
    for (Case c : {Case{TypeCountLevel::Play, 1, 1, 1}, Case{TypeCountLevel::Win, 0, 1, 1},
                   Case{TypeCountLevel::WinAndLose, 0, 1, 2}}) {
        AdsManager::typeCountLevel = c.type;
        // The rows share the static count, so without this the Win row would start from the 1 that
        // the Play row left.
        AdsManager::LevelCount = 0;
        AdsManager::OnPlayLevel();
        EXPECT_EQ(AdsManager::LevelCount, c.afterPlay);
        AdsManager::OnWinLevel();
        EXPECT_EQ(AdsManager::LevelCount, c.afterWin);
        AdsManager::OnLoseLevel();
        EXPECT_EQ(AdsManager::LevelCount, c.afterLose);
    }
}

TEST_F(LevelCounting, ALostLevelPlayedAgainCountsTwiceAndMovesThePacing) {
    // With start 2, a replay that did not count would leave the level count at 1 and no ad would
    // be asked.
    AdsManager& ads = Scene({{"LEVEL_START_INTERS_112", "2"}, {"DISTANCE_INTERS_112", "5"}});
    WithFormats();
    AdsManager::OnPlayLevel();  // first try of level 1
    AdsManager::OnLoseLevel();
    AdsManager::OnPlayLevel();  // the replay
    // The loss adds nothing in the Play mode, so the two plays alone make 2.
    ASSERT_EQ(AdsManager::LevelCount, 2);
    ads.ShowInterWithDistance(InterID::INTER_NEXT, [] {});
    EXPECT_EQ(inter.asked, std::vector<std::string>{"INTER_NEXT_112"});
}

class PacedInterstitial : public AdsPolicyTest {};

TEST_F(PacedInterstitial, TheActionRunsOnceWhenTheAdClosesWhateverItsResult) {
    for (bool shown : {true, false}) {
        // A fake for each round makes pending.front() the callback of that round.
        FakeInterstitial fresh;
        AdsUtilities::SetInterstitial(&fresh);
        AdsManager ads;  // the views read their fallbacks: start 1, distance 1
        // Count 1 is eligible under the fallbacks, so the call goes to the ad instead of running
        // the action at once.
        AdsManager::LevelCount = 1;
        int runs = 0;
        ads.ShowInterWithDistance(InterID::INTER_NEXT, [&] { ++runs; });
        ASSERT_EQ(fresh.asked, std::vector<std::string>{"INTER_NEXT_112"});
        EXPECT_EQ(runs, 0) << "the popup waits for the ad";
        // Calling the kept callback stands for the ad closing. Both results must run the action,
        // or a failed ad would leave the player waiting.
        fresh.pending.front()(shown);
        EXPECT_EQ(runs, 1) << (shown ? "shown" : "not shown");
    }
}

TEST_F(PacedInterstitial, OffTheDistanceTheActionRunsAtOnceAndNoAdIsAsked) {
    // Eligible counts are 3, 5, 7 and so on. Counts 1 and 2 are below the start and 4 falls
    // between two steps.
    AdsManager& ads = Scene({{"LEVEL_START_INTERS_112", "3"}, {"DISTANCE_INTERS_112", "2"}});
    WithFormats();
    for (int count : {1, 2, 4}) {
        AdsManager::LevelCount = count;
        int runs = 0;
        ads.ShowInterWithDistance(InterID::INTER_NEXT, [&] { ++runs; });
        EXPECT_EQ(runs, 1) << "count " << count;
    }
    EXPECT_TRUE(inter.asked.empty());
    // The level count is still 4, so this takes the path that runs the action at once, with an
    // empty action.
    ads.ShowInterWithDistance(InterID::INTER_NEXT, nullptr);  // no action given: nothing to run
}

TEST_F(PacedInterstitial, WithoutTheInterstitialFormatTheActionStillRunsOnce) {
    AdsManager ads;
    // Count 1 is eligible under the fallbacks, so it is the absent format, not the pacing, that
    // lets the action run.
    AdsManager::LevelCount = 1;
    int runs = 0;
    ads.ShowInterWithDistance(InterID::INTER_NEXT, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(capture.HasFragment(Level::Info, "Vexlor SDK: Interstitial not available"));
}

class BannerChoice : public AdsPolicyTest {};

TEST_F(BannerChoice, TheSwitchAndThePacingPickCollapsibleOrPlain) {
    struct Case {
        const char* playSwitch;
        int levelCount;
        const char* shown;
    };
    // The collapsible banner needs both an eligible count and a switch whose first comma-separated
    // field is not "0". Count 4 is two past the start and eligible, so in that row the switch
    // alone picks the plain banner.
    const Case cases[] = {
        {"1,ca-app-pub-1/2", 2, "BANNER_COLLAP_PLAY_112"},
        {"1,ca-app-pub-1/2", 3, "BANNER_PLAY_112"},  // start 2, distance 2: odd counts are off
        {"0,ca-app-pub-1/2", 2, "BANNER_PLAY_112"},
        {"0", 4, "BANNER_PLAY_112"},
        {"", 2, "BANNER_COLLAP_PLAY_112"},  // field 0 is empty, which is not "0"
    };
    for (const Case& c : cases) {
        testing_support::ServicesHarness local;
        // The switch is stored under the same key that serves as the collapsible banner's id.
        local.Create({{"START_BANNER_COLLAP_PLAY_112", "2"},
                      {"DISTANCE_BANNER_COLLAP_PLAY_112", "2"},
                      {"BANNER_COLLAP_PLAY_112", c.playSwitch}});
        FakeBanner fresh;
        AdsUtilities::SetBanner(&fresh);
        AdsManager::LevelCount = c.levelCount;
        AdsManager ads;
        ads.ShowBannerWithDistance(BannerID::BANNER_COLLAP_PLAY, BannerID::BANNER_PLAY);
        // The old banner is hidden before the new one is shown, whichever is picked.
        EXPECT_EQ(fresh.calls, (std::vector<std::string>{"hide", std::string("show ") + c.shown}))
            << "switch \"" << c.playSwitch << "\", count " << c.levelCount;
    }
}

TEST_F(BannerChoice, TheResultScreenReadsItsOwnKeys) {
    // The play keys would allow a collapsible banner from count 1 on, so reading them by mistake
    // would show one at count 4, which is below the result screen's start of 5.
    AdsManager& ads = Scene({{"START_BANNER_COLLAP_PLAY_112", "1"},
                             {"BANNER_COLLAP_PLAY_112", "1"},
                             {"START_BANNER_COLLAP_RESULT_112", "5"},
                             {"DISTANCE_BANNER_COLLAP_RESULT_112", "1"},
                             {"BANNER_COLLAP_RESULT_112", "1"}});
    WithFormats();
    AdsManager::LevelCount = 4;
    ads.ShowBannerWithDistance(BannerID::BANNER_COLLAP_RESULT, BannerID::BANNER_RESULT);
    AdsManager::LevelCount = 5;
    ads.ShowBannerWithDistance(BannerID::BANNER_COLLAP_RESULT, BannerID::BANNER_RESULT);
    EXPECT_EQ(banner.calls, (std::vector<std::string>{"hide", "show BANNER_RESULT_112", "hide",
                                                      "show BANNER_COLLAP_RESULT_112"}));
}

TEST_F(BannerChoice, AnUnknownCollapsibleNameHidesTheBannerAndShowsNothing) {
    AdsManager& ads = Scene();
    WithFormats();
    AdsManager::LevelCount = 1;
    // Hiding comes before the name is looked up in effect: the old banner goes even though no new
    // one follows.
    ads.ShowBannerWithDistance("BANNER_COLLAP_MENU_112", BannerID::BANNER_PLAY);
    EXPECT_EQ(banner.calls, std::vector<std::string>{"hide"});
}

TEST_F(BannerChoice, WithoutRemoteConfigurationThePlainBannerIsShown) {
    AdsUtilities::SetBanner(&banner);
    AdsManager ads;  // no FirebaseManager: the collapsible switch reads off
    // The pacing fallbacks make count 1 eligible, which leaves the switch as the only reason for
    // the plain banner.
    AdsManager::LevelCount = 1;
    ads.ShowBannerWithDistance(BannerID::BANNER_COLLAP_PLAY, BannerID::BANNER_PLAY);
    EXPECT_EQ(banner.calls, (std::vector<std::string>{"hide", "show BANNER_PLAY_112"}));
}

TEST_F(BannerChoice, WithoutTheBannerFormatNothingHappensButALogLine) {
    AdsManager ads;
    ads.ShowBannerWithDistance(BannerID::BANNER_COLLAP_PLAY, BannerID::BANNER_PLAY);
    ads.ShowBanner(BannerID::BANNER_RESULT);
    EXPECT_TRUE(capture.HasFragment(Level::Info, "Vexlor SDK: Banner not available"));
    // An absent format is a normal state, told at Info level and not as an error.
    EXPECT_EQ(capture.Count(Level::Error), 0u);
}

class RewardedCall : public AdsPolicyTest {};

TEST_F(RewardedCall, TheActionRunsOnlyForAnEarnedReward) {
    WithFormats();
    AdsManager ads;
    int runs = 0;
    // Both requests are made before either is answered, so the run count shows which answer ran
    // the action: 0 after the false one, 1 after the true one.
    ads.ShowReward(RewardID::REWARD_HINT, [&] { ++runs; });
    ads.ShowReward(RewardID::REWARD_HINT, [&] { ++runs; });
    ASSERT_EQ(rewarded.asked, (std::vector<std::string>{"REWARD_HINT_112", "REWARD_HINT_112"}));
    rewarded.pending[0](false);
    EXPECT_EQ(runs, 0);
    rewarded.pending[1](true);
    EXPECT_EQ(runs, 1);
}

TEST_F(RewardedCall, WithoutTheRewardedFormatNothingRuns) {
    AdsManager ads;
    int runs = 0;
    ads.ShowReward(RewardID::REWARD_HINT, [&] { ++runs; });
    // Unlike the paced interstitial, a missing format must not run the action here, since no
    // reward was earned.
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(capture.HasFragment(Level::Info, "Vexlor SDK: Rewarded not available"));
}

}  // namespace
}  // namespace ads_policy_test
