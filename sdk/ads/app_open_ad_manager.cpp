/*
 * Creates the app-open units, picks one by position and decides whether a return to the app may
 * show an ad. OnApplicationPause notes the time on the way out; on the way back it may start
 * CheckShowOnResume, which reads the static flags that the ad units and the click side share. The
 * units call back into this object to raise and lower the loading panel and to end the on-screen
 * state after a close.
 */
#include "sdk/ads/app_open_ad_manager.h"

#include <chrono>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "platform/services.h"
#include "sdk/ads/ad_clicked_flags.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/unit_records.h"
#include "sdk/services/out_from_rate.h"

namespace Vexlor::Scripts {

void AppOpenAdManager::Init(std::vector<AppOpenAdRequest>& listAdRequest,
                            engine::Ref<engine::GameObject> panel, engine::Ref<engine::Component> loading) {
    // Repeated calls treat the two references differently: loadingUI keeps the one it already
    // holds, while loadingPanel takes the latest.
    if (!loadingUI) loadingUI = std::move(loading);
    loadingPanel = std::move(panel);
    PrepareRecords(listAdRequest, RecordKind::Plain, &AdRequestInfo::CreateAppOpenTestAd,
                   AdsUtilities::IsTestMode(), [this](const AppOpenAdRequest& record) {
                       engine::GameObject* object = world().CreateObject(record.adName, &gameObject());
                       auto* unit = object->AddComponent<AppOpenAdAdmob>();
                       unit->Setup(record, this);
                       listAppOpenAd.emplace_back(unit);
                   });
}

// Units are searched in the order they were made, skipping destroyed ones, so with two units for
// one position the earlier is picked. Gives null when none matches.
AppOpenAd* AppOpenAdManager::First(AppOpenPosition position) const {
    for (const auto& ref : listAppOpenAd)
        if (AppOpenAd* unit = ref.Get(); unit && unit->position == position) return unit;
    return nullptr;
}

void AppOpenAdManager::ShowAppOpenAd() {
    if (AppOpenAd* unit = First(AppOpenPosition::AppOpen)) unit->ShowAd();
}

void AppOpenAdManager::ShowOnResumeAd() {
    if (AppOpenAd* unit = First(AppOpenPosition::OnResume)) unit->ShowAd();
}

void AppOpenAdManager::ShowLoadingPanel() {
    if (engine::GameObject* panel = loadingPanel.Get()) panel->SetActive(true);
}

void AppOpenAdManager::HideLoadingPanel() {
    if (engine::GameObject* panel = loadingPanel.Get()) panel->SetActive(false);
}

void AppOpenAdManager::DelayHiddenAd() {
    ++hiddenCount;
    // Each close keeps the flag up for its own two seconds: a second close
    // inside the window is not cut short by the first one's timer.
    Invoke("WaitingHiddenAd", 2.0, [this] { WaitingHiddenAd(); });
}

void AppOpenAdManager::WaitingHiddenAd() {
    // With closes at 0 s and 1.5 s the count reaches 2; the timer at 2 s brings it to 1 and the
    // flag stays up, and the one at 3.5 s brings it to 0 and clears it.
    if (--hiddenCount == 0) AppOpenAd::IsShowing = false;
}

platform::WallTime AppOpenAdManager::UtcNow() const {
    if (const auto* services = world().GetSubsystem<platform::Services>()) return services->WallNow();
    return std::chrono::system_clock::now();
}

void AppOpenAdManager::OnApplicationPause(bool paused) {
    if (paused) {
        timeOutGame = UtcNow();
        return;
    }
    // At most one check waits at a time: a new return stops the earlier one before deciding anew.
    if (checkPending) {
        StopSequence(checkAOACoroutine);
        checkPending = false;
        checkAOACoroutine = {};
    }
    const double away = std::chrono::duration<double>(UtcNow() - timeOutGame).count();
    const bool waitLong = AdsUtilities::Instance && AdsUtilities::Instance->waitingInBackgroundShowOnresume;
    // After 10 s away a check starts only if waitLong is false; after 16 s it starts either way.
    // Without an AdsUtilities instance waitLong is false.
    if (away > kBackgroundSeconds || !waitLong) {
        checkPending = true;
        checkAOACoroutine = StartSequence(CheckShowOnResume());
    }
}

engine::Sequence AppOpenAdManager::CheckShowOnResume() {
    co_await engine::WaitSeconds(kResumeDelay);
    // A phone runs no timers for an app in the background: a check whose
    // moment falls there waits for the next return, which replaces it.
    while (world().Paused()) co_await engine::WaitFrame();
    // A reference, so the reset below clears the shared flag and not a local copy.
    bool& outFromRate = OutFromRateFlag::value;
    if (AdClickedFlags::banner || AdClickedFlags::native || AdClickedFlags::nativeOverlay || outFromRate) {
        // The player left through the game itself or an ad's link: this one
        // return gets no ad.
        AdClickedFlags::banner = AdClickedFlags::native = AdClickedFlags::nativeOverlay = false;
        outFromRate = false;
    } else if (!AppOpenAd::IsShowing && !InterstitialAd::IsShowing && !RewardedAd::IsShowing) {
        ShowOnResumeAd();
    }
    checkPending = false;
    checkAOACoroutine = {};
}

}  // namespace Vexlor::Scripts
