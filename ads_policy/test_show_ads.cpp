/*
 * Wires five buttons to handlers that pass typed unit names to the ads framework. Start makes the
 * connections; from then on a press runs one handler, which looks up the part of the framework it
 * needs afresh. Interstitial and rewarded shows report their outcome through a toast, while banner
 * and native-overlay requests only write to the log when their part is absent.
 */
#include "ads_policy/test_show_ads.h"

#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/banner_ad_manager.h"
#include "sdk/ads/native_overlay_ad_manager.h"
#include "sdk/services/toast.h"

using Vexlor::Scripts::AdsUtilities;

void TestShowAds::Start() {
    engine::Ref<TestShowAds> self(this);
    // An unset button is skipped. The listener keeps its own copy of the Ref, not a bare pointer,
    // and asks it at each press, so a press that outlives the screen does nothing.
    auto bind = [&self](engine::Ref<engine::ui::Button>& button, void (TestShowAds::*action)()) {
        if (engine::ui::Button* b = button.Get())
            b->onClick.AddListener([self, action] {
                if (TestShowAds* t = self.Get()) (t->*action)();
            });
    };
    bind(btnShowBanner, &TestShowAds::ShowBanner);
    bind(btnShowInter, &TestShowAds::ShowInter);
    bind(btnShowReward, &TestShowAds::ShowReward);
    bind(btnHideBanner, &TestShowAds::HideBanner);
    bind(btnShowNative, &TestShowAds::ShowNative);
}

std::string TestShowAds::TextOf(const engine::Ref<engine::ui::InputField>& field) {
    const engine::ui::InputField* f = field.Get();
    return f ? f->GetText() : std::string();
}

// Being static, it lets the result callbacks work without a pointer to the screen, so they can
// still report after it is gone. With no toast object the message goes to the log.
void TestShowAds::ShowToast(const std::string& message) {
    if (Vexlor::Scripts::Toast* toast = Vexlor::Scripts::Toast::instance.Get())
        toast->ShowToastUI(message, 1);
    else
        engine::log::Info("ads test: {}", message);
}

void TestShowAds::ShowBanner() {
    if (auto* banners = AdsUtilities::BannerManager())
        banners->LoadAndShowBanner(TextOf(bannerName));
    else
        engine::log::Info("ads test: no banner units, {} is not shown", TextOf(bannerName));
}

void TestShowAds::ShowInter() {
    // One callback serves both ways out, so a missing interstitial part reads on screen like a
    // failed show.
    auto result = [](bool showSuccess) { ShowToast(showSuccess ? "show Successed" : "show Failed"); };
    if (auto* inter = AdsUtilities::Interstitial())
        inter->ShowInterstitial(TextOf(interName), result);
    else
        result(false);
}

void TestShowAds::ShowReward() {
    auto result = [](bool earned) { ShowToast(earned ? "earned reward" : "reward fail"); };
    if (auto* rewarded = AdsUtilities::Rewarded())
        rewarded->ShowRewarded(TextOf(rewardName), result);
    else
        result(false);
}

void TestShowAds::ShowNative() {
    // The native button shows the named native-overlay unit.
    if (auto* overlays = AdsUtilities::NativeOverlay())
        overlays->ShowNativeOverlay(TextOf(nativeName));
    else
        engine::log::Info("ads test: no native-overlay units, {} is not shown", TextOf(nativeName));
}

void TestShowAds::HideBanner() {
    if (auto* banners = AdsUtilities::BannerManager()) banners->HideCurrentBanner();
    // The overlay named beside the native button goes with it, so the
    // screen can be cleared of inline ads in one press.
    if (auto* overlays = AdsUtilities::NativeOverlay()) overlays->HideNativeOverlay(TextOf(nativeName));
}
