/*
 * Runs one interstitial unit from load to close and on to the next load. LoadAd empties the handle
 * and asks the network; OnLoaded fills it and wires the events, or schedules a retry. ShowAd and
 * those events report to the manager, which handles the loading panel, the outcome of a show and
 * the wait between interstitials. That wait is shared by the units through the static
 * waitingForInter.
 */
#include "sdk/ads/interstitial_ad.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/interstitial_ad_manager.h"
#include "sdk/services/firebase_manager.h"

namespace Vexlor::Scripts {

void InterstitialAd::Setup(const AdRequestInfo& request, InterstitialAdManager* manager) {
    SetAdInfo(request);
    adManager = manager;
    LoadAd();
}

void InterstitialAdAdmob::LoadAd() {
    // Whatever is held is destroyed, showable or not, so OnLoaded can store the new handle without
    // losing an old one. After a close this is also what releases the finished ad.
    DestroyAd();
    if (platform::AdNetwork* sdk = Sdk()) {
        engine::Ref<InterstitialAdAdmob> self(this);
        sdk->Load(currentID, platform::AdFormat::Interstitial,
                  [self](platform::AdHandle loaded, const platform::AdError* error) {
                      if (InterstitialAdAdmob* unit = self.Get()) unit->OnLoaded(loaded, error);
                  });
    }
    engine::log::Info("{} loading: {}, id:{}", ADMOB_LABEL, name, currentID);
}

void InterstitialAdAdmob::OnLoaded(platform::AdHandle loaded, const platform::AdError* error) {
    platform::AdNetwork* sdk = Sdk();
    // A missing handle counts as a failure even without an error object; the log then says "no
    // ad".
    if (!loaded || error || !sdk) {
        engine::log::Error("{} failed to load {} with error : {}", ADMOB_LABEL, name,
                           error ? error->ToString() : std::string("no ad"));
        RetryLoad(retryAttempt, "INTERSTITIAL_ADS_LOAD_FAIL");
        return;
    }
    engine::log::Info("{} loaded {} with response : {}", ADMOB_LABEL, name, sdk->ResponseInfo(loaded));
    ad = loaded;
    engine::Ref<InterstitialAdAdmob> self(this);
    platform::AdEvents events;
    events.onPaid = [](const platform::AdPaidValue& value) {
        engine::log::Info("{}paid {} {}.", ADMOB_LABEL, value.valueMicros, value.currencyCode);
        FirebaseManager::SendRevAdjust(AdValue{value.valueMicros, value.currencyCode});
    };
    events.onImpression = [] { engine::log::Info("{}recorded an impression.", ADMOB_LABEL); };
    events.onClicked = [] { engine::log::Info("{}was clicked.", ADMOB_LABEL); };
    events.onOpened = [self] {
        engine::log::Info("{}full screen content opened.", ADMOB_LABEL);
        IsShowing = true;
        if (InterstitialAdAdmob* unit = self.Get())
            if (InterstitialAdManager* m = unit->adManager.Get()) m->HideLoadingPanel();
    };
    events.onClosed = [self] {
        engine::log::Info("{}full screen content closed.", ADMOB_LABEL);
        InterstitialAdAdmob* unit = self.Get();
        InterstitialAdManager* m = unit ? unit->adManager.Get() : nullptr;
        // An ad closed before its opened event came never took the panel away.
        if (m) m->HideLoadingPanel();
        // The close is reported before the reload and before the new wait starts.
        if (m) m->OnAdClosed();
        if (unit && unit->autoReload) unit->LoadAd();
        if (m) {
            m->RestartWaitForInter();
            // IsShowing stays up until the manager's delay ends, so the return to the app caused
            // by the close still sees an interstitial as showing.
            m->DelayHiddenAd();
        } else {
            IsShowing = false;  // nobody is left to clear it later
        }
    };
    events.onFailedToOpen = [self](const platform::AdError& e) {
        engine::log::Error("{}failed to open full screen content with error : {}", ADMOB_LABEL, e.ToString());
        InterstitialAdAdmob* unit = self.Get();
        if (unit)
            if (InterstitialAdManager* m = unit->adManager.Get()) {
                // Nothing opens, so nothing else would take the panel away.
                m->HideLoadingPanel();
                m->OnAdShowFailed();
            }
        if (unit && unit->autoReload) unit->LoadAd();
        IsShowing = false;
    };
    sdk->SetEvents(ad, std::move(events));
    OnAdLoaded.Invoke();
    retryAttempt = 0;
}

bool InterstitialAdAdmob::IsAvailable() {
    // While the wait runs, a loaded ad is refused but kept, and it can be shown once the wait is
    // over if the network still allows it.
    if (InterstitialAdManager::waitingForInter) return false;
    platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>();
    return ad != 0 && sdk && sdk->CanShow(ad) && !AdsUtilities::NoAds();
}

void InterstitialAdAdmob::ShowAd() {
    InterstitialAdManager* m = adManager.Get();
    if (!IsAvailable()) {
        // A refused show is reported the same way as an ad that fails to open, so the manager
        // hears of both.
        if (m) m->OnAdShowFailed();
        return;
    }
    // Raised before Show, since the ad's events lower it and must not run first.
    if (m) m->ShowLoadingPanel();
    if (platform::AdNetwork* sdk = Sdk()) sdk->Show(ad);
    IsShowing = true;
    // The event name is the same for each interstitial unit, so it does not tell which one was
    // shown.
    FirebaseManager::TrackEvent("INTERSTITIAL_ADS");
}

void InterstitialAdAdmob::DestroyAd() {
    if (!ad) return;
    if (platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>()) sdk->Destroy(ad);
    ad = 0;
}

void InterstitialAdAdmob::OnDestroy() { DestroyAd(); }

}  // namespace Vexlor::Scripts
