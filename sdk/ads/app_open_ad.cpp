/*
 * Loads, shows and replaces one full-screen app-open ad through the ad network. Setup starts the
 * first load; the answer comes back in OnLoaded, which either schedules a retry or keeps the
 * handle, wires its events and stamps an expiry time. ShowAd uses the handle while IsAvailable
 * agrees, and a close or a failed opening drops it and, with autoReload set, loads the next.
 * IsShowing goes up here, but after a normal close it is the manager's timer that lowers it.
 */
#include "sdk/ads/app_open_ad.h"

#include <chrono>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/services.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/app_open_ad_manager.h"
#include "sdk/services/firebase_manager.h"

namespace Vexlor::Scripts {

// LoadAd comes last, so the unit already has its request data, position and manager when the
// network answers.
void AppOpenAd::Setup(const AppOpenAdRequest& request, AppOpenAdManager* manager) {
    SetAdInfo(request);
    position = request.position;
    adManager = manager;
    LoadAd();
}

// Both the stamping of _expireTime and the test against it go through here; they must read the
// same clock or the four hours mean nothing.
platform::WallTime AppOpenAdAdmob::Now() const {
    // The device's clock as the run keeps it, so a simulated run ages its
    // ads on the simulated clock.
    if (const auto* services = world().GetSubsystem<platform::Services>()) return services->WallNow();
    return std::chrono::system_clock::now();
}

void AppOpenAdAdmob::LoadAd() {
    // Destroys just an ad that could still be shown. An expired one stays in the handle until
    // OnLoaded replaces it.
    if (IsAvailable()) DestroyAd();
    if (platform::AdNetwork* sdk = Sdk()) {
        // The answer may arrive after the unit is gone, so the callback goes through a Ref and
        // does nothing when that gives null.
        engine::Ref<AppOpenAdAdmob> self(this);
        sdk->Load(currentID, platform::AdFormat::AppOpen,
                  [self](platform::AdHandle loaded, const platform::AdError* error) {
                      if (AppOpenAdAdmob* unit = self.Get()) unit->OnLoaded(loaded, error);
                  });
    }
    engine::log::Info("{}loading: {}, id:{}", ADMOB_LABEL, name, id);
}

void AppOpenAdAdmob::OnLoaded(platform::AdHandle loaded, const platform::AdError* error) {
    platform::AdNetwork* sdk = Sdk();
    if (!loaded || error || !sdk) {
        engine::log::Error("{}failed to load an ad with error : {}", ADMOB_LABEL,
                           error ? error->ToString() : std::string("no ad"));
        // This format sends no load-failure event.
        RetryLoad(retryAttempt, "");
        return;
    }
    engine::log::Info("{}loaded with response : {}", ADMOB_LABEL, sdk->ResponseInfo(loaded));
    // A reload that raced a held ad replaces it; the old one is done with.
    if (ad && ad != loaded) sdk->Destroy(ad);
    ad = loaded;
    engine::Ref<AppOpenAdAdmob> self(this);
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
        if (AppOpenAdAdmob* unit = self.Get())
            if (AppOpenAdManager* m = unit->adManager.Get()) m->HideLoadingPanel();
    };
    events.onClosed = [self] {
        engine::log::Info("{}full screen content closed.", ADMOB_LABEL);
        AppOpenAdAdmob* unit = self.Get();
        AppOpenAdManager* m = unit ? unit->adManager.Get() : nullptr;
        // The handle is zeroed before LoadAd below, so neither that call nor the later OnLoaded
        // destroys an ad the network has finished with.
        if (unit) unit->Forget();
        // An ad closed before its opened event came never took the panel away.
        if (m) {
            m->HideLoadingPanel();
            m->DelayHiddenAd();
        } else {
            IsShowing = false;  // nobody is left to clear it later
        }
        if (unit && unit->autoReload) unit->LoadAd();
    };
    events.onFailedToOpen = [self](const platform::AdError& e) {
        engine::log::Error("{}failed to open full screen content with error : {}", ADMOB_LABEL, e.ToString());
        AppOpenAdAdmob* unit = self.Get();
        if (unit) {
            unit->Forget();
            // Nothing opens, so nothing else would take the panel away.
            if (AppOpenAdManager* m = unit->adManager.Get()) m->HideLoadingPanel();
        }
        IsShowing = false;
        if (unit && unit->autoReload) unit->LoadAd();
    };
    sdk->SetEvents(ad, std::move(events));
    // An ad loaded at 10:00 gets 14:00 here. IsAvailable compares with a strict less-than, so at
    // 14:00 exactly it is already refused.
    _expireTime = Now() + std::chrono::hours(kValidHours);
    OnAdLoaded.Invoke();
    retryAttempt = 0;
}

bool AppOpenAdAdmob::IsAvailable() {
    platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>();
    return ad != 0 && sdk && sdk->CanShow(ad) && Now() < _expireTime && !AdsUtilities::NoAds();
}

void AppOpenAdAdmob::ShowAd() {
    if (!IsAvailable()) return;
    // The panel goes up before Show because the opened, closed and failed events take it down;
    // raised afterwards, it could stay up if one of them had already fired.
    if (AppOpenAdManager* m = adManager.Get()) m->ShowLoadingPanel();
    if (platform::AdNetwork* sdk = Sdk()) sdk->Show(ad);
    IsShowing = true;
    FirebaseManager::TrackEvent(name + "_ADS");
}

void AppOpenAdAdmob::DestroyAd() {
    if (!ad) return;
    if (platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>()) sdk->Destroy(ad);
    ad = 0;
}

void AppOpenAdAdmob::OnDestroy() { DestroyAd(); }

}  // namespace Vexlor::Scripts
