#pragma once
// Owns the banner units and keeps track of the one banner on screen,
// switching banners by name. A collapsible banner on screen is asked for
// afresh each time the app comes back to the foreground, unless the player
// is coming back from another ad or from a screen the game itself opened.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "sdk/ads/ad_request_info.h"
#include "sdk/ads/ad_show_requests.h"
#include "sdk/ads/banner_ad.h"

namespace Vexlor::Scripts {

class BannerAdManager : public engine::Component, public BannerAds {
  public:
    // The banner last put on screen; empty when none is.
    static inline engine::Ref<BannerAd> CurrentBanner;
    std::vector<engine::Ref<BannerAd>> listBannerAd;

    // Makes one unit per usable record; called once per group, units add up.
    void Init(std::vector<BannerAdRequest>& listAdRequest);

    void ShowBanner(std::string_view adName) override;
    void HideCurrentBanner() override;
    void LoadAndShowBanner(std::string_view adName);

    void OnApplicationPause(bool paused) override;

    BannerAd* Find(std::string_view adName) const;
};

}  // namespace Vexlor::Scripts
