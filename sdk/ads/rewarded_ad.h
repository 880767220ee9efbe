#pragma once
// Rewarded units: the format base with the one process-wide pending result
// callback, the one working network (Admob) and the placeholders.
#include <string_view>

#include "engine/core/ref.h"
#include "platform/ad_network/ad_network.h"
#include "sdk/ads/ad_base.h"
#include "sdk/ads/ad_show_requests.h"

namespace Vexlor::Scripts {

class RewardedAdManager;

class RewardedAd : public AdBase {
  public:
    static constexpr std::string_view ADMOB_LABEL = "Vexlor SDK: Rewarded Ads Admob ";
    static constexpr std::string_view APPLOVIN_LABEL = "Vexlor SDK: Rewarded Ads Applovin ";
    static constexpr std::string_view IRONSOURCE_LABEL = "Vexlor SDK: Rewarded Ads IronSource ";

    engine::Ref<RewardedAdManager> adManager;
    int retryAttempt = 0;
    bool rewardEarned = false;

    static inline bool IsShowing = false;
    // The caller waiting for the outcome of the latest show request, one for
    // every rewarded unit: a new request replaces it uncalled.
    static inline RewardedAction rewardedAction;

    void Setup(const AdRequestInfo& request, RewardedAdManager* manager);
    virtual void ShowAd(RewardedAction action) = 0;
    using AdBase::ShowAd;

  protected:
    // Calls the pending callback, if any, once.
    static void Answer(bool earned);
};

class RewardedAdAdmob : public RewardedAd {
  public:
    void ShowAd(RewardedAction action) override;
    void LoadAd() override;
    void ShowAd() override;
    void DestroyAd() override;
    bool IsAvailable() override;
    void OnDestroy() override;

    platform::AdHandle LoadedAd() const { return ad; }

  private:
    void OnLoaded(platform::AdHandle loaded, const platform::AdError* error);
    platform::AdHandle ad = 0;
};

class RewardedAdApplovin : public RewardedAd {
  public:
    void ShowAd(RewardedAction) override { throw NotImplemented("RewardedAdApplovin.ShowAd"); }
    void LoadAd() override { throw NotImplemented("RewardedAdApplovin.LoadAd"); }
    void ShowAd() override { throw NotImplemented("RewardedAdApplovin.ShowAd"); }
    void DestroyAd() override { throw NotImplemented("RewardedAdApplovin.DestroyAd"); }
    bool IsAvailable() override { throw NotImplemented("RewardedAdApplovin.IsAvailable"); }
};

class RewardedAdIronSource : public RewardedAd {
  public:
    void ShowAd(RewardedAction) override { throw NotImplemented("RewardedAdIronSource.ShowAd"); }
    void LoadAd() override { throw NotImplemented("RewardedAdIronSource.LoadAd"); }
    void ShowAd() override { throw NotImplemented("RewardedAdIronSource.ShowAd"); }
    void DestroyAd() override { throw NotImplemented("RewardedAdIronSource.DestroyAd"); }
    bool IsAvailable() override { throw NotImplemented("RewardedAdIronSource.IsAvailable"); }
};

}  // namespace Vexlor::Scripts
