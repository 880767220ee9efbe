/*
 * Makes one rewarded unit per Admob record and hands show requests to it by name. The result
 * callback goes on to the unit and is not kept here. The shared showing flag is lowered two
 * seconds after the last close.
 */
#include "sdk/ads/rewarded_ad_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/unit_records.h"

namespace Vexlor::Scripts {

void RewardedAdManager::Init(std::vector<AdRequestInfo>& listAdRequest) {
    PrepareRecords(listAdRequest, RecordKind::Plain, &AdRequestInfo::CreateRewardedTestAd,
                   AdsUtilities::IsTestMode(), [this](const AdRequestInfo& record) {
                       engine::GameObject* object = world().CreateObject(record.adName, &gameObject());
                       auto* unit = object->AddComponent<RewardedAdAdmob>();
                       unit->Setup(record, this);
                       listRewardedAd.emplace_back(unit);
                   });
}

RewardedAd* RewardedAdManager::Find(std::string_view adName) const {
    for (const auto& ref : listRewardedAd)
        if (RewardedAd* unit = ref.Get(); unit && unit->Name() == adName) return unit;
    return nullptr;
}

void RewardedAdManager::ShowRewarded(std::string_view adName, RewardedAction action) {
    if (RewardedAd* unit = Find(adName)) unit->ShowAd(std::move(action));
}

void RewardedAdManager::DelayHiddenAd() {
    // Closes at 0 s and 1 s make the count 2; the call at 2 s leaves 1 and the flag up, and the
    // call at 3 s reaches 0 and lowers it.
    ++hiddenCount;
    Invoke("WaitingHiddenAd", 2.0, [this] { WaitingHiddenAd(); });
}

void RewardedAdManager::WaitingHiddenAd() {
    if (--hiddenCount == 0) RewardedAd::IsShowing = false;
}

}  // namespace Vexlor::Scripts
