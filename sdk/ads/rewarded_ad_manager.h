#pragma once
// Owns the rewarded units and answers show requests by unit name. Rewarded
// ads have no cooldown and no loading panel, and they stay when the build
// sells no other ads.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "sdk/ads/ad_request_info.h"
#include "sdk/ads/ad_show_requests.h"
#include "sdk/ads/rewarded_ad.h"

namespace Vexlor::Scripts {

class RewardedAdManager : public engine::Component, public RewardedAds {
  public:
    std::vector<engine::Ref<RewardedAd>> listRewardedAd;
    int hiddenCount = 0;

    void Init(std::vector<AdRequestInfo>& listAdRequest);
    // A name no unit has is ignored, without a callback.
    void ShowRewarded(std::string_view adName, RewardedAction action) override;
    void DelayHiddenAd();

    RewardedAd* Find(std::string_view adName) const;

  private:
    void WaitingHiddenAd();
};

}  // namespace Vexlor::Scripts
