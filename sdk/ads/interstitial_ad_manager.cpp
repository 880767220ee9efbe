/*
 * Routes show requests to interstitial units made from the ad records and reports each outcome
 * through the single actionInter slot. A request stores its callback there first, replacing any
 * earlier one uncalled, then hands over to the unit; OnAdClosed answers true and OnAdShowFailed
 * answers false. The cooldown and showing flags are static and lowered by delayed calls, which are
 * counted so that only the last one outstanding clears its flag.
 */
#include "sdk/ads/interstitial_ad_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/unit_records.h"

namespace Vexlor::Scripts {

void InterstitialAdManager::Init(std::vector<AdRequestInfo>& listAdRequest, int waitSeconds,
                                 engine::Ref<engine::GameObject> panel) {
    loadingPanel = std::move(panel);
    timeWaitingInter = waitSeconds;
    // Records arrive last to first, so A, B, C are listed as C, B, A, and Find gives the later
    // record when two share a name.
    PrepareRecords(listAdRequest, RecordKind::Plain, &AdRequestInfo::CreateInterstitialTestAd,
                   AdsUtilities::IsTestMode(), [this](const AdRequestInfo& record) {
                       engine::GameObject* object = world().CreateObject(record.adName, &gameObject());
                       auto* unit = object->AddComponent<InterstitialAdAdmob>();
                       unit->Setup(record, this);
                       listInterAd.emplace_back(unit);
                   });
}

InterstitialAd* InterstitialAdManager::Find(std::string_view adName) const {
    for (const auto& ref : listInterAd)
        if (InterstitialAd* unit = ref.Get(); unit && unit->Name() == adName) return unit;
    return nullptr;
}

void InterstitialAdManager::ShowInterstitial(std::string_view adName, InterstitialAction action) {
    actionInter = std::move(action);
    if (InterstitialAd* unit = Find(adName)) {
        unit->ShowAd();
        return;
    }
    // No unit has this name, so the caller hears false at once. The slot is emptied first, so a
    // request made inside the callback keeps its own action.
    if (actionInter) {
        auto pending = std::move(actionInter);
        actionInter = nullptr;
        pending(false);
    }
}

void InterstitialAdManager::ShowInterstitialWithoutWaiting(std::string_view adName,
                                                           InterstitialAction action) {
    actionInter = std::move(action);
    if (InterstitialAd* unit = Find(adName)) {
        // Only the flag is lowered; waitingCount stays, because the delayed calls already
        // scheduled will still count it down.
        waitingForInter = false;
        unit->ShowAd();
        return;
    }
    if (actionInter) {
        auto pending = std::move(actionInter);
        actionInter = nullptr;
        pending(false);
    }
}

void InterstitialAdManager::OnAdShowFailed() {
    if (!actionInter) return;
    // Cleared before the call: the callback may well ask for another ad.
    auto pending = std::move(actionInter);
    actionInter = nullptr;
    pending(false);
}

void InterstitialAdManager::OnAdClosed() {
    if (!actionInter) return;
    auto pending = std::move(actionInter);
    actionInter = nullptr;
    pending(true);
}

void InterstitialAdManager::ShowLoadingPanel() {
    if (engine::GameObject* panel = loadingPanel.Get()) panel->SetActive(true);
}

void InterstitialAdManager::HideLoadingPanel() {
    if (engine::GameObject* panel = loadingPanel.Get()) panel->SetActive(false);
}

void InterstitialAdManager::RestartWaitForInter() {
    waitingForInter = true;
    // With a 30 second wait, restarts at 0 s and 20 s make the count 2; the call at 30 s leaves 1,
    // and the one at 50 s reaches 0 and ends the cooldown.
    ++waitingCount;
    Invoke("WaitingInter", timeWaitingInter, [this] { WaitingInter(); });
}

void InterstitialAdManager::WaitingInter() {
    if (--waitingCount == 0) waitingForInter = false;
}

void InterstitialAdManager::DelayHiddenAd() {
    ++hiddenCount;
    Invoke("WaitingHiddenAd", 2.0, [this] { WaitingHiddenAd(); });
}

void InterstitialAdManager::WaitingHiddenAd() {
    if (--hiddenCount == 0) InterstitialAd::IsShowing = false;
}

}  // namespace Vexlor::Scripts
