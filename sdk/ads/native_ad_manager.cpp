/*
 * Makes native units from the records, then shows, hides and refreshes them by name. NativeAdAdmob
 * throws from LoadAd, so Init drops each unit it creates and the list stays empty. Find then
 * returns null, and show, hide and resume all return without doing anything. The remaining paths
 * matter once a unit type can load.
 */
#include "sdk/ads/native_ad_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/app_open_state.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/unit_records.h"
#include "sdk/services/out_from_rate.h"

namespace Vexlor::Scripts {

void NativeAdManager::Init(std::vector<AdRequestInfo>& listAdRequest) {
    PrepareRecords(listAdRequest, RecordKind::Plain, &AdRequestInfo::CreateNativeTestAd,
                   AdsUtilities::IsTestMode(), [this](const AdRequestInfo& record) {
                       engine::GameObject* object = world().CreateObject(record.adName, &gameObject());
                       auto* unit = object->AddComponent<NativeAdAdmob>();
                       // Caught per record inside the lambda, so PrepareRecords carries on with
                       // the next record after a refusal.
                       try {
                           unit->Setup(record, this);
                       } catch (const NotImplemented& e) {
                           // A unit that cannot load would fail every later call too.
                           engine::log::Error("{}{}: {}; the unit is not made", NativeAd::ADMOB_LABEL,
                                              record.adName, e.what());
                           // The object was created before Setup threw and is not listed yet, so
                           // it has to be destroyed here.
                           world().Destroy(object);
                           return;
                       }
                       listNativeAd.emplace_back(unit);
                   });
}

NativeAd* NativeAdManager::Find(std::string_view adName) const {
    for (const auto& ref : listNativeAd)
        if (NativeAd* unit = ref.Get(); unit && unit->Name() == adName) return unit;
    return nullptr;
}

void NativeAdManager::ShowNative(std::string_view adName, const NativeAdContent& content) {
    NativeAd* unit = Find(adName);
    if (!unit) return;
    // A unit already on screen is hidden first, and reloaded if it is set to, before it takes the
    // new content.
    if (unit->IsShowing()) {
        unit->HideAd();
        if (unit->AutoReload()) unit->LoadAd();
    }
    unit->ShowAd(content);
}

void NativeAdManager::HideNative(std::string_view adName) {
    NativeAd* unit = Find(adName);
    if (!unit || !unit->IsShowing()) return;
    unit->HideAd();
    if (unit->AutoReload()) unit->LoadAd();
}

void NativeAdManager::OnApplicationPause(bool paused) {
    if (paused || listNativeAd.empty()) return;
    // Coming back from a full-screen ad or from the rating flow also ends a pause; those returns
    // do not refresh the units.
    if (InterstitialAd::IsShowing || RewardedAd::IsShowing || AppOpenState::isShowingAd ||
        OutFromRateFlag::value)
        return;
    for (const auto& ref : listNativeAd)
        if (NativeAd* unit = ref.Get(); unit && unit->IsShowing()) unit->LoadAd();
}

}  // namespace Vexlor::Scripts
