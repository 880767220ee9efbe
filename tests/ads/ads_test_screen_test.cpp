// The ads test screen: each button asks the framework for the named unit
// and answers with its toast; the star row shows a fractional rating.
#include "ads_policy/ad_rate.h"
#include "ads_policy/test_show_ads.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "sdk/ads/native_overlay_ad_manager.h"
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

// Star i covers the part of the rating from i to i + 1. For 3.5 the first three stars are full,
// star 3 gets 3.5 - 3 = 0.5 and star 4 stays empty. Ratings of 7 and -1 show the clamping at both
// ends.
TEST(AdRate, EachStarFillsAsFarAsTheRatingReachesIntoIt) {
    struct Case {
        float rate;
        float fills[5];
    } cases[] = {{3.5f, {1, 1, 1, 0.5f, 0}},   {0, {0, 0, 0, 0, 0}}, {5, {1, 1, 1, 1, 1}},
                 {0.25f, {0.25f, 0, 0, 0, 0}}, {7, {1, 1, 1, 1, 1}}, {-1, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases)
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(AdRate::FillOf(c.rate, i), c.fills[i]) << c.rate << " star " << i;
}

// Puts the screen on top of a framework whose units are already loaded, so a tap is answered by a
// ready ad and not by a load in progress.
class AdsTestScreen : public AdsFixture {
  protected:
    void Open() {
        LoadAdGroup priority;
        priority.listInterOrder = {Unit("INTER_NEXT_112", "i")};
        priority.listRewardedOrder = {Unit("REWARD_HINT_112", "r")};
        priority.listBannerOrder = {BannerAdRequest("BANNER_PLAY_112", AdNetwork::Admob, "b", "",
                                                    BannerPosition::Bottom, false, true)};
        Build(priority, {});
        ads->InitLoadAds();
        // One second covers the network's 0.1 s start and 0.5 s load latency.
        Run(1);
        engine::GameObject* object = world->CreateObject("Ads Test");
        screen = object->AddComponent<TestShowAds>();
        // Pairs each field's address with an object name, so one loop creates and wires all four
        // inputs.
        for (auto [field, name] :
             {std::pair{&screen->bannerName, "Banner"}, std::pair{&screen->interName, "Inter"},
              std::pair{&screen->rewardName, "Reward"}, std::pair{&screen->nativeName, "Native"}})
            *field = world->CreateObject(name, object)->AddComponent<engine::ui::InputField>();
        for (auto* button : {&screen->btnShowBanner, &screen->btnShowInter, &screen->btnShowReward,
                             &screen->btnHideBanner, &screen->btnShowNative})
            *button = world->CreateObject("Button", object)->AddComponent<engine::ui::Button>();
        Run(0.1);  // the screen binds its buttons when it starts
    }
    // Reads toasts back from the log. The capture keeps the lines of the whole test, so a toast
    // seen once counts from then on, and a check for absence covers everything since SetUp.
    bool Toasted(const char* text) const {
        return log().HasFragment(engine::log::Level::Info, std::string("ads test: ") + text);
    }
    TestShowAds* screen = nullptr;
};

// An unknown name is answered inside the tap, before any frame runs. For a real unit the success
// toast waits for the close, which the 1 s skip delay allows after 1.2 s.
TEST_F(AdsTestScreen, AnInterstitialNoUnitHasFailsAtOnceAndAShownOneSucceedsWhenClosed) {
    Open();
    screen->interName.Get()->SetText("NOPE");
    screen->btnShowInter.Get()->Tap();
    EXPECT_TRUE(Toasted("show Failed"));
    screen->interName.Get()->SetText("INTER_NEXT_112");
    screen->btnShowInter.Get()->Tap();
    Run(1.2);
    ASSERT_TRUE(network->Close());
    Run(0.2);
    EXPECT_TRUE(Toasted("show Successed"));
}

TEST_F(AdsTestScreen, ARewardedAdClosedBeforeItsRewardToastsNothing) {
    Open();
    screen->rewardName.Get()->SetText("REWARD_HINT_112");
    screen->btnShowReward.Get()->Tap();
    // 1.2 s lies between the skip delay of 1 s and the reward delay of 3 s: the ad can be closed,
    // but nothing has been earned. Neither the reward toast nor the failure toast may follow.
    Run(1.2);
    ASSERT_TRUE(network->Close());
    Run(0.5);
    EXPECT_FALSE(Toasted("earned reward"));
    EXPECT_FALSE(Toasted("reward fail"));
}

TEST_F(AdsTestScreen, TheBannerButtonsLoadAndShowAndHideByName) {
    Open();
    screen->bannerName.Get()->SetText("BANNER_PLAY_112");
    screen->btnShowBanner.Get()->Tap();
    // Longer than the 0.5 s load latency, so a banner that the tap has to load first is up by now.
    // Hiding needs no frame and is checked right after the tap.
    Run(0.6);
    EXPECT_NE(network->Banners().OnScreenAt(platform::InlineKind::Banner, platform::AdAnchor::Bottom),
              nullptr);
    screen->btnHideBanner.Get()->Tap();
    EXPECT_EQ(network->Banners().OnScreenAt(platform::InlineKind::Banner, platform::AdAnchor::Bottom),
              nullptr);
    screen->nativeName.Get()->SetText("NATIVE_OVERLAY_112");
    screen->btnShowNative.Get()->Tap();  // no overlay units: nothing, and no crash
}

}  // namespace
}  // namespace ads_test
