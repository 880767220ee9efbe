// Native-overlay units on the simulated network: the styled render, show
// and hide by name, the retry counter kept across successes, and a new
// load whenever the ad's full-screen content closes. Plain native records
// have no network and are refused without stopping the others.
#include "platform/ad_network/banner_view.h"
#include "sdk/ads/native_ad_manager.h"
#include "sdk/ads/native_overlay_ad_manager.h"
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

// The tests here load overlay records on the simulated network, act on the resulting units through
// the manager by name, and read the outcome back from the network's own banner records. This
// helper fixes one style and leaves the secondary text unset, so the render test can tell an
// omitted part from a filled one. Loaded builds the group, starts loading and runs a second of
// frames, so a test starts with its ad already held. Settings that affect unit creation, such as
// noAds, have to be in place before Loaded is called.
NativeOverlaysAdRequest Overlay(std::string name, std::string id,
                                BannerPosition position = BannerPosition::Center, bool autoReload = false) {
    NativeStyle style;
    style.TemplateId = "small";
    style.MainBackgroundColor = {0.1f, 0.2f, 0.3f, 1};
    style.PrimaryText =
        NativeStyle::NativeTextStyle{{0, 0, 0, 0}, {1, 0.5f, 0, 1}, 20, NativeStyle::NativeFontStyle::Bold};
    return NativeOverlaysAdRequest(std::move(name), AdNetwork::Admob, std::move(id), "", position, style,
                                   autoReload);
}

class NativeOverlays : public AdsFixture {
  protected:
    void Loaded(std::vector<NativeOverlaysAdRequest> units) {
        LoadAdGroup priority;
        priority.listNativeOverlayOrder = std::move(units);
        Build(priority, {});
        ads->InitLoadAds();
        Run(1);
    }
    NativeOverlayAdManager* manager() { return AdsUtilities::NativeOverlay(); }
    // Gives null both for a name the manager does not know and for a unit of another type, because
    // dynamic_cast passes null through.
    NativeOverlayAdAdmob* unit(std::string_view name) {
        return dynamic_cast<NativeOverlayAdAdmob*>(manager()->Find(name));
    }
    // The unit must exist, since its pointer is used without a check. Ask again after a load
    // instead of keeping the result, because a reload changes which ad the unit holds.
    const platform::InlineAd* held(std::string_view name) {
        return network->Banners().Find(unit(name)->HeldAd());
    }
};

TEST_F(NativeOverlays, ALoadedAdIsRenderedFromItsStyleAndShownAndHiddenByName) {
    Loaded({Overlay("N", "n", BannerPosition::Top)});
    ASSERT_NE(held("N"), nullptr);
    const platform::InlineAd& ad = *held("N");
    EXPECT_TRUE(ad.rendered);
    EXPECT_EQ(ad.anchor, platform::AdAnchor::Top);
    EXPECT_EQ(ad.style.templateId, "small");
    EXPECT_EQ(ad.style.mainBackground, (platform::AdColor{0.1f, 0.2f, 0.3f, 1}));
    ASSERT_TRUE(ad.style.primary);
    EXPECT_EQ(ad.style.primary->fontSizeDp, 20);
    EXPECT_EQ(ad.style.primary->style, platform::AdFontStyle::Bold);
    EXPECT_FALSE(ad.style.secondary) << "a style the author left out stays out";
    EXPECT_FALSE(ad.visible);

    manager()->ShowNativeOverlay("NOPE");
    EXPECT_FALSE(held("N")->visible);
    manager()->ShowNativeOverlay("N");
    EXPECT_TRUE(held("N")->visible);
    EXPECT_EQ(network->Banners().OnScreenAt(platform::InlineKind::NativeOverlay, platform::AdAnchor::Top),
              held("N"));
    manager()->HideNativeOverlay("N");
    EXPECT_FALSE(held("N")->visible);
    EXPECT_FALSE(unit("N")->IsShowing()) << "the overlay unit does not keep the flag";
}

// The delay doubles with the counter: two seconds after the first failure, four after the second.
// A success in between leaves the counter at 1, so the next failure makes it 2 and the wait four
// seconds.
TEST_F(NativeOverlays, TheRetryCounterIsNotResetBySuccess) {
    Loaded({Overlay("N", "n")});
    ASSERT_NE(held("N"), nullptr);
    services->reachability().Force(false);
    unit("N")->LoadAd();
    Run(0.6);
    EXPECT_EQ(unit("N")->retryAttempt, 1);
    services->reachability().Force(true);
    Run(2.1 + 0.6);
    ASSERT_NE(held("N"), nullptr) << "the retry loaded";
    EXPECT_EQ(unit("N")->retryAttempt, 1);
    services->reachability().Force(false);
    // Taken before the direct LoadAd, so that call accounts for the first extra load. After 3.1
    // seconds a two-second retry would already have made it two; by 4.7 seconds the four-second
    // retry has.
    const size_t before = network->Loads().size();
    unit("N")->LoadAd();
    Run(0.6 + 2.5);
    EXPECT_EQ(network->Loads().size(), before + 1) << "no retry two seconds after the second failure";
    Run(1.6);
    EXPECT_EQ(network->Loads().size(), before + 2) << "the retry comes four seconds after it";
}

TEST_F(NativeOverlays, ClosingTheAdsContentLoadsAnewEvenWithoutAutoReload) {
    Loaded({Overlay("N", "n", BannerPosition::Center, /*autoReload=*/false)});
    manager()->ShowNativeOverlay("N");
    // Counted after the first load and the show, so the one extra load found below can come only
    // from the tap and the closing of its content.
    const size_t before = network->Loads().size();
    ASSERT_TRUE(network->Banners().Tap(unit("N")->HeldAd()));
    Run(0.2);
    EXPECT_TRUE(NativeOverlayAd::IsAdClicked);
    Run(1.2);
    EXPECT_EQ(network->Loads().size(), before + 1);
    EXPECT_TRUE(log().HasFragment(engine::log::Level::Info, "Destroying native overlay ad."));
    EXPECT_EQ(network->Banners().StaleCalls(), 0);
}

TEST_F(NativeOverlays, WithNoAdsNoUnitIsMadeAndAShowDoesNothing) {
    noAds = true;
    Loaded({Overlay("N", "n")});
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(manager()->Find("N"), nullptr);
    // No unit exists to receive the show, so the check is on the network: not even an empty view
    // may have been created.
    manager()->ShowNativeOverlay("N");
    EXPECT_TRUE(network->Banners().Views().empty());
}

TEST_F(NativeOverlays, APlainNativeRecordIsRefusedWithOneErrorAndTheOtherFormatsCarryOn) {
    LoadAdGroup priority;
    priority.listNativeOrder = {Unit("NATIVE_RESULT_112", "native")};
    priority.listNativeOverlayOrder = {Overlay("N", "n")};
    Build(priority, {});
    ads->InitLoadAds();
    Run(1);
    ASSERT_NE(AdsUtilities::Native(), nullptr);
    EXPECT_EQ(AdsUtilities::Native()->Find("NATIVE_RESULT_112"), nullptr);
    EXPECT_TRUE(log().HasFragment(engine::log::Level::Error,
                                  "NATIVE_RESULT_112: NativeAdAdmob.LoadAd: not implemented"));
    EXPECT_NE(held("N"), nullptr);
    // These calls have no expectation of their own. They check that showing and hiding a refused
    // record by name returns normally although the manager holds no unit for it.
    AdsUtilities::Native()->ShowNative("NATIVE_RESULT_112", NativeAdContent{});
    AdsUtilities::Native()->HideNative("NATIVE_RESULT_112");
}

}  // namespace
}  // namespace ads_test
