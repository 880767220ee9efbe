/*
 * Makes one overlay unit per Admob record and passes show and hide requests to the unit with the
 * given name. Each unit starts loading in Setup, before it joins the list.
 */
#include "sdk/ads/native_overlay_ad_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/unit_records.h"

namespace Vexlor::Scripts {

void NativeOverlayAdManager::Init(std::vector<NativeOverlaysAdRequest>& listAdRequest) {
    // Records not served by Admob are erased from the caller's own vector. The walk runs
    // backwards, so of two records with one name Find returns the later.
    PrepareRecords(
        listAdRequest, RecordKind::NativeOverlay, &AdRequestInfo::CreateNativeVideoTestAd,
        AdsUtilities::IsTestMode(),
        [this](const NativeOverlaysAdRequest& record) {
            engine::GameObject* object = world().CreateObject(record.adName, &gameObject());
            auto* unit = object->AddComponent<NativeOverlayAdAdmob>();
            unit->Setup(record, this);
            listNativeOverlayAd.emplace_back(unit);
        },
        RemoteRead::Always);
}

NativeOverlayAd* NativeOverlayAdManager::Find(std::string_view adName) const {
    for (const auto& ref : listNativeOverlayAd)
        if (NativeOverlayAd* unit = ref.Get(); unit && unit->Name() == adName) return unit;
    return nullptr;
}

void NativeOverlayAdManager::ShowNativeOverlay(std::string_view adName) {
    // The unit ignores the call when it holds no ad or ads are off, and the caller is not told.
    if (NativeOverlayAd* unit = Find(adName)) unit->ShowAd();
}

void NativeOverlayAdManager::HideNativeOverlay(std::string_view adName) {
    if (NativeOverlayAd* unit = Find(adName)) unit->HideAd();
}

}  // namespace Vexlor::Scripts
