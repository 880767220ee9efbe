#pragma once
// Plain native units, which the game would draw itself into a content
// handle. The format is kept for callers to come; its only network
// implementation has nothing to load with and fails every operation.
#include <string_view>

#include "engine/core/ref.h"
#include "sdk/ads/ad_base.h"
#include "sdk/ads/ad_clicked_flags.h"

namespace Vexlor::Scripts {

class NativeAdManager;

class NativeAd : public AdBase {
  public:
    static constexpr std::string_view ADMOB_LABEL = "Vexlor SDK: Native Ads Admob ";
    static constexpr std::string_view APPLOVIN_LABEL = "Vexlor SDK: Native Ads Applovin ";

    engine::Ref<NativeAdManager> adManager;
    bool isLoaded = false;
    bool isShowing = false;
    int retryAttempt = 0;

    static inline bool& IsAdClicked = AdClickedFlags::native;

    bool IsLoaded() const { return isLoaded; }
    bool IsShowing() const { return isShowing; }

    using AdBase::ShowAd;
    virtual void ShowAd(const NativeAdContent& content) = 0;
    virtual void HideAd() = 0;

    void Setup(const AdRequestInfo& request, NativeAdManager* manager);
};

class NativeAdAdmob : public NativeAd {
  public:
    void LoadAd() override { throw NotImplemented("NativeAdAdmob.LoadAd"); }
    void ShowAd() override { throw NotImplemented("NativeAdAdmob.ShowAd"); }
    void ShowAd(const NativeAdContent&) override { throw NotImplemented("NativeAdAdmob.ShowAd"); }
    void HideAd() override { throw NotImplemented("NativeAdAdmob.HideAd"); }
    void DestroyAd() override { throw NotImplemented("NativeAdAdmob.DestroyAd"); }
    bool IsAvailable() override { throw NotImplemented("NativeAdAdmob.IsAvailable"); }
};

}  // namespace Vexlor::Scripts
