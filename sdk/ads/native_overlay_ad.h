#pragma once
// Native-overlay units: native ads the ads SDK draws itself from a template
// styled by the unit's NativeStyle, anchored like a banner. A unit holds at
// most one loaded ad; closing its full-screen content always loads anew.
#include <string_view>

#include "engine/core/ref.h"
#include "platform/ad_network/banner_view.h"
#include "sdk/ads/ad_base.h"
#include "sdk/ads/ad_clicked_flags.h"

namespace Vexlor::Scripts {

class NativeOverlayAdManager;

class NativeOverlayAd : public AdBase {
  public:
    static constexpr std::string_view ADMOB_LABEL = "Vexlor SDK: Native Overlay Ads Admob ";
    static constexpr std::string_view APPLOVIN_LABEL = "Vexlor SDK: Native Overlay Ads Applovin ";

    BannerPosition position = BannerPosition::Bottom;
    NativeStyle style;
    engine::Ref<NativeOverlayAdManager> adManager;
    // Not kept up by the network implementation: it reads false.
    bool isShowing = false;
    int retryAttempt = 0;

    static inline bool& IsAdClicked = AdClickedFlags::nativeOverlay;

    BannerPosition Position() const { return position; }
    const NativeStyle& Style() const { return style; }
    bool IsShowing() const { return isShowing; }

    void SetAdInfo(const AdRequestInfo& info) override;
    virtual void HideAd() = 0;

    void Setup(const NativeOverlaysAdRequest& request, NativeOverlayAdManager* manager);
};

class NativeOverlayAdAdmob : public NativeOverlayAd {
  public:
    void LoadAd() override;
    void ShowAd() override;
    void DestroyAd() override;
    bool IsAvailable() override;
    void HideAd() override;
    void RenderAd();
    void OnDestroy() override;

    // The SDK's overlay ad; 0 when none is held.
    platform::InlineAdId HeldAd() const { return held ? overlay : 0; }

  private:
    void OnLoaded(const platform::AdError* error, const std::string& response);
    // The request in flight or the ad held.
    platform::InlineAdId overlay = 0;
    bool held = false;
};

}  // namespace Vexlor::Scripts
