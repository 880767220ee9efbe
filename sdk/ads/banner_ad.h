#pragma once
// Banner units: the format base, the one working network (Admob) and the
// placeholders of the networks the studio has not integrated. A unit
// loads in the background with its view hidden and shows only when asked;
// a collapsible unit asks the network for its collapsible form.
#include <string_view>

#include "engine/core/ref.h"
#include "platform/ad_network/banner_view.h"
#include "sdk/ads/ad_base.h"
#include "sdk/ads/ad_clicked_flags.h"

namespace Vexlor::Scripts {

class BannerAdManager;

class BannerAd : public AdBase {
  public:
    static constexpr std::string_view ADMOB_LABEL = "Vexlor SDK: Banner Ads Admob ";
    static constexpr std::string_view APPLOVIN_LABEL = "Vexlor SDK: Banner Ads Applovin ";
    static constexpr std::string_view IRONSOURCE_LABEL = "Vexlor SDK: Banner Ads Ironsource ";

    BannerPosition position = BannerPosition::Bottom;
    engine::Ref<BannerAdManager> adManager;
    bool isCollapsible = false;
    bool isLoaded = false;
    bool isShowing = false;

    // The player left the app through a banner; the app-open side clears it.
    static inline bool& IsAdClicked = AdClickedFlags::banner;

    BannerPosition Position() const { return position; }
    bool IsCollapsible() const { return isCollapsible; }
    bool IsLoaded() const { return isLoaded; }
    bool IsShowing() const { return isShowing; }

    void SetAdInfo(const AdRequestInfo& info) override;
    virtual void LoadAndShowAd() = 0;
    virtual void HideAd() = 0;

    void Setup(const BannerAdRequest& request, BannerAdManager* manager);
};

class BannerAdAdmob : public BannerAd {
  public:
    int retryAttempt = 0;

    void SetAdInfo(const AdRequestInfo& info) override;
    void LoadAd() override;
    void ShowAd() override;
    void DestroyAd() override;
    bool IsAvailable() override;
    void LoadAndShowAd() override;
    void HideAd() override;
    void OnDestroy() override;

    // The SDK's view; 0 before the first load and after it was destroyed.
    platform::InlineAdId View() const { return bannerView; }

  private:
    void Request(bool hidden);
    void OnLoadFailed(const platform::AdError& error);
    platform::InlineAdId bannerView = 0;
};

class BannerAdApplovin : public BannerAd {
  public:
    void SetAdInfo(const AdRequestInfo&) override { throw NotImplemented("BannerAdApplovin.SetAdInfo"); }
    void LoadAd() override { throw NotImplemented("BannerAdApplovin.LoadAd"); }
    void ShowAd() override { throw NotImplemented("BannerAdApplovin.ShowAd"); }
    void DestroyAd() override { throw NotImplemented("BannerAdApplovin.DestroyAd"); }
    bool IsAvailable() override { throw NotImplemented("BannerAdApplovin.IsAvailable"); }
    void LoadAndShowAd() override { throw NotImplemented("BannerAdApplovin.LoadAndShowAd"); }
    void HideAd() override { throw NotImplemented("BannerAdApplovin.HideAd"); }
};

class BannerAdIronSource : public BannerAd {
  public:
    void SetAdInfo(const AdRequestInfo& info) override;
    void LoadAd() override { throw NotImplemented("BannerAdIronSource.LoadAd"); }
    void ShowAd() override { throw NotImplemented("BannerAdIronSource.ShowAd"); }
    void DestroyAd() override { throw NotImplemented("BannerAdIronSource.DestroyAd"); }
    bool IsAvailable() override { throw NotImplemented("BannerAdIronSource.IsAvailable"); }
    void LoadAndShowAd() override { throw NotImplemented("BannerAdIronSource.LoadAndShowAd"); }
    void HideAd() override { throw NotImplemented("BannerAdIronSource.HideAd"); }
};

// The SDK's anchor for a position.
platform::AdAnchor AnchorOf(BannerPosition position);

}  // namespace Vexlor::Scripts
