/*
 * Creates the banner units and moves the single CurrentBanner reference between them by name.
 * ShowBanner switches to a unit that has already loaded, while LoadAndShowBanner requests a new ad
 * at once. On a return to the app, OnApplicationPause reads the flags of the full-screen ads
 * before it refreshes a collapsible banner.
 */
#include "sdk/ads/banner_ad_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/app_open_state.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/unit_records.h"
#include "sdk/services/out_from_rate.h"

namespace Vexlor::Scripts {

void BannerAdManager::Init(std::vector<BannerAdRequest>& listAdRequest) {
    PrepareRecords(listAdRequest, RecordKind::Banner, &AdRequestInfo::CreateBannerTestAd,
                   AdsUtilities::IsTestMode(), [this](const BannerAdRequest& record) {
                       engine::GameObject* object = world().CreateObject(record.adName, &gameObject());
                       auto* unit = object->AddComponent<BannerAdAdmob>();
                       unit->Setup(record, this);
                       listBannerAd.emplace_back(unit);
                   });
}

BannerAd* BannerAdManager::Find(std::string_view adName) const {
    for (const auto& ref : listBannerAd)
        if (BannerAd* unit = ref.Get(); unit && unit->Name() == adName) return unit;
    return nullptr;
}

void BannerAdManager::ShowBanner(std::string_view adName) {
    BannerAd* current = CurrentBanner.Get();
    // Without this early return, asking again for a collapsible banner already on screen would
    // hide it and spend a new request.
    if (current && current->Name() == adName && current->IsShowing()) return;
    // Hiding comes before the lookup, so an unknown name or a unit not yet loaded leaves no banner
    // up.
    HideCurrentBanner();
    BannerAd* unit = Find(adName);
    if (!unit || !unit->IsLoaded()) return;
    CurrentBanner = unit;
    unit->ShowAd();
}

void BannerAdManager::HideCurrentBanner() {
    BannerAd* current = CurrentBanner.Get();
    if (!current || !current->IsShowing()) return;
    current->HideAd();
    CurrentBanner = nullptr;
}

void BannerAdManager::LoadAndShowBanner(std::string_view adName) {
    BannerAd* unit = Find(adName);
    if (!unit) return;
    BannerAd* current = CurrentBanner.Get();
    // The same unit is not hidden first, because its own request replaces the old view.
    if (current && current != unit) current->HideAd();
    CurrentBanner = unit;
    unit->LoadAndShowAd();
}

void BannerAdManager::OnApplicationPause(bool paused) {
    if (paused) return;
    BannerAd* current = CurrentBanner.Get();
    // A banner whose load is still under way is left alone, so returning does not restart that
    // request.
    if (!current || current->GetAdNetwork() != AdNetwork::Admob || !current->IsCollapsible() ||
        !current->IsShowing() || !current->IsLoaded())
        return;
    if (InterstitialAd::IsShowing || RewardedAd::IsShowing || AppOpenState::isShowingAd ||
        OutFromRateFlag::value)
        return;
    current->LoadAndShowAd();
}

}  // namespace Vexlor::Scripts
