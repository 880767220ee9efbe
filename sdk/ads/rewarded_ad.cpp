/*
 * Loads rewarded ads, shows them and passes the outcome to one callback shared by all rewarded
 * units. ShowAd stores the callback, then either gives the ad to the network, whose reward
 * callback answers true, or answers false at once. OnLoaded keeps the new handle and sets the
 * events that lower IsShowing and start the next load.
 */
#include "sdk/ads/rewarded_ad.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sdk/ads/rewarded_ad_manager.h"
#include "sdk/services/firebase_manager.h"
#include "sdk/services/toast.h"

namespace Vexlor::Scripts {

void RewardedAd::Setup(const AdRequestInfo& request, RewardedAdManager* manager) {
    SetAdInfo(request);
    adManager = manager;
    LoadAd();
}

void RewardedAd::Answer(bool earned) {
    if (!rewardedAction) return;
    // Cleared before the call: the callback may ask for another ad.
    auto pending = std::move(rewardedAction);
    rewardedAction = nullptr;
    pending(earned);
}

void RewardedAdAdmob::ShowAd(RewardedAction action) {
    // Stored before the plain ShowAd runs, since that may call Answer(false) immediately when no
    // ad is ready.
    rewardedAction = std::move(action);
    ShowAd();
}

void RewardedAdAdmob::ShowAd() {
    if (IsAvailable()) {
        // Raised before Show and again in onOpened; closing lowers it through the manager's delay,
        // and a failed opening lowers it directly.
        IsShowing = true;
        if (platform::AdNetwork* sdk = Sdk()) sdk->Show(ad, [] { Answer(true); });
        FirebaseManager::TrackEvent("VIDEO_REWARD");
        return;
    }
    if (Toast* toast = Toast::instance.Get())
        toast->ShowToastUI("No ads avaiable!", 1.0f);
    else
        engine::log::Info("Toast: No ads avaiable!");
    Answer(false);
}

bool RewardedAdAdmob::IsAvailable() {
    platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>();
    return ad != 0 && sdk && sdk->CanShow(ad);
}

void RewardedAdAdmob::LoadAd() {
    // The old ad is released first, so IsAvailable() is false until OnLoaded stores a new handle.
    DestroyAd();
    if (platform::AdNetwork* sdk = Sdk()) {
        engine::Ref<RewardedAdAdmob> self(this);
        sdk->Load(currentID, platform::AdFormat::Rewarded,
                  [self](platform::AdHandle loaded, const platform::AdError* error) {
                      if (RewardedAdAdmob* unit = self.Get()) unit->OnLoaded(loaded, error);
                  });
    }
    engine::log::Info("{} loading: {}, id:{}", ADMOB_LABEL, name, currentID);
}

void RewardedAdAdmob::OnLoaded(platform::AdHandle loaded, const platform::AdError* error) {
    platform::AdNetwork* sdk = Sdk();
    // A zero handle, an error or a missing network each count as failure. The error may therefore
    // be null, and the log then says "no ad".
    if (!loaded || error || !sdk) {
        engine::log::Error("{} failed to load {} with error : {}", ADMOB_LABEL, name,
                           error ? error->ToString() : std::string("no ad"));
        RetryLoad(retryAttempt, "REWARDED_ADS_LOAD_FAIL");
        return;
    }
    engine::log::Info("{} loaded {} with response : {}", ADMOB_LABEL, name, sdk->ResponseInfo(loaded));
    ad = loaded;
    engine::Ref<RewardedAdAdmob> self(this);
    platform::AdEvents events;
    events.onPaid = [](const platform::AdPaidValue& value) {
        engine::log::Info("{}paid {} {}.", ADMOB_LABEL, value.valueMicros, value.currencyCode);
        FirebaseManager::SendRevAdjust(AdValue{value.valueMicros, value.currencyCode});
    };
    events.onImpression = [] { engine::log::Info("{}recorded an impression.", ADMOB_LABEL); };
    events.onClicked = [] { engine::log::Info("{}was clicked.", ADMOB_LABEL); };
    events.onOpened = [] {
        engine::log::Info("{}full screen content opened.", ADMOB_LABEL);
        IsShowing = true;
    };
    events.onClosed = [self] {
        engine::log::Info("{}full screen content closed.", ADMOB_LABEL);
        RewardedAdAdmob* unit = self.Get();
        RewardedAdManager* m = unit ? unit->adManager.Get() : nullptr;
        // The manager keeps IsShowing up for two more seconds, while the reload below starts right
        // away.
        if (m)
            m->DelayHiddenAd();
        else
            IsShowing = false;  // nobody is left to clear it later
        if (unit && unit->autoReload) unit->LoadAd();
    };
    events.onFailedToOpen = [self](const platform::AdError& e) {
        engine::log::Error("{}failed to open full screen content with error : {}", ADMOB_LABEL, e.ToString());
        // Nothing was opened, so the flag drops without the delay, and the caller gets false
        // before the unit loads again.
        IsShowing = false;
        Answer(false);
        if (RewardedAdAdmob* unit = self.Get(); unit && unit->autoReload) unit->LoadAd();
    };
    // Set before OnAdLoaded fires, so a listener that shows the ad straight away has its events in
    // place.
    sdk->SetEvents(ad, std::move(events));
    OnAdLoaded.Invoke();
    // A success resets the count, so a later failure starts again from the first attempt.
    retryAttempt = 0;
}

void RewardedAdAdmob::DestroyAd() {
    // Returning on a zero handle lets LoadAd and OnDestroy call this freely; a second call does
    // nothing.
    if (!ad) return;
    if (platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>()) sdk->Destroy(ad);
    ad = 0;
}

void RewardedAdAdmob::OnDestroy() { DestroyAd(); }

}  // namespace Vexlor::Scripts
