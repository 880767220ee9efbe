/*
 * Declares a unit that holds one interstitial at a time, on a base shared by the network classes.
 * The base keeps the link to the manager, the retry counter and one on-screen flag common to all
 * units; the Admob class adds the ad handle and the real calls. On the other two classes Setup
 * stores the request and manager and then throws, because it ends in LoadAd.
 */
#pragma once
// Interstitial units: the format base, the one working network (Admob) and
// the placeholders of the networks the studio has not integrated.
#include <string_view>

#include "engine/core/ref.h"
#include "platform/ad_network/ad_network.h"
#include "sdk/ads/ad_base.h"

namespace Vexlor::Scripts {

// Enough for the Ref below; code that calls the manager needs its header.
class InterstitialAdManager;

class InterstitialAd : public AdBase {
  public:
    static constexpr std::string_view ADMOB_LABEL = "Vexlor SDK: Intersitial Ads Admob ";
    static constexpr std::string_view APPLOVIN_LABEL = "Vexlor SDK: Intersitial Ads Applovin ";
    static constexpr std::string_view IRONSOURCE_LABEL = "Vexlor SDK: Intersitial Ads IronSource ";

    engine::Ref<InterstitialAdManager> adManager;
    // Passed to RetryLoad after a failed load and set to 0 by a successful one.
    int retryAttempt = 0;

    // An interstitial is on screen (and for two seconds after it closed).
    static inline bool IsShowing = false;

    void Setup(const AdRequestInfo& request, InterstitialAdManager* manager);
};

class InterstitialAdAdmob : public InterstitialAd {
  public:
    void LoadAd() override;
    void ShowAd() override;
    void DestroyAd() override;
    bool IsAvailable() override;
    void OnDestroy() override;

    platform::AdHandle LoadedAd() const { return ad; }

  private:
    void OnLoaded(platform::AdHandle loaded, const platform::AdError* error);
    // 0 while nothing is held. Showing or closing the ad does not reset it; DestroyAd does.
    platform::AdHandle ad = 0;
};

class InterstitialAdApplovin : public InterstitialAd {
  public:
    void LoadAd() override { throw NotImplemented("InterstitialAdApplovin.LoadAd"); }
    void ShowAd() override { throw NotImplemented("InterstitialAdApplovin.ShowAd"); }
    void DestroyAd() override { throw NotImplemented("InterstitialAdApplovin.DestroyAd"); }
    bool IsAvailable() override { throw NotImplemented("InterstitialAdApplovin.IsAvailable"); }
};

class InterstitialAdIronSource : public InterstitialAd {
  public:
    void LoadAd() override { throw NotImplemented("InterstitialAdIronSource.LoadAd"); }
    void ShowAd() override { throw NotImplemented("InterstitialAdIronSource.ShowAd"); }
    void DestroyAd() override { throw NotImplemented("InterstitialAdIronSource.DestroyAd"); }
    bool IsAvailable() override { throw NotImplemented("InterstitialAdIronSource.IsAvailable"); }
};

}  // namespace Vexlor::Scripts
