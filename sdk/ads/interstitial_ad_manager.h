#pragma once
// Owns the interstitial units and answers show requests by unit name, with
// one pending result callback, a cooldown after every close, and the
// process-wide showing flag the other formats look at.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "sdk/ads/ad_request_info.h"
#include "sdk/ads/ad_show_requests.h"
#include "sdk/ads/interstitial_ad.h"

namespace Vexlor::Scripts {

class InterstitialAdManager : public engine::Component, public InterstitialAds {
  public:
    // The cooldown is running: no interstitial may be shown.
    static inline bool waitingForInter = false;

    int timeWaitingInter = 30;
    std::vector<engine::Ref<InterstitialAd>> listInterAd;
    engine::Ref<engine::GameObject> loadingPanel;
    InterstitialAction actionInter;
    int waitingCount = 0;
    int hiddenCount = 0;

    // Makes one unit per usable record; called once per group, units add up.
    void Init(std::vector<AdRequestInfo>& listAdRequest, int timeWaitingInter,
              engine::Ref<engine::GameObject> loadingPanel);

    void ShowInterstitial(std::string_view adName, InterstitialAction action) override;
    // The same, ending a running cooldown first.
    void ShowInterstitialWithoutWaiting(std::string_view adName, InterstitialAction action);

    void OnAdShowFailed();
    void OnAdClosed();
    void ShowLoadingPanel();
    void HideLoadingPanel();
    void RestartWaitForInter();
    void DelayHiddenAd();

    InterstitialAd* Find(std::string_view adName) const;

  private:
    void WaitingInter();
    void WaitingHiddenAd();
};

}  // namespace Vexlor::Scripts
