#pragma once
// What the game asks of the ad formats, by placement name. The format
// managers answer these; tests put stand-ins of their own behind them.
#include <functional>
#include <string_view>

namespace Vexlor::Scripts {

using InterstitialAction = std::function<void(bool showSuccess)>;
using RewardedAction = std::function<void(bool isEarnedRewarded)>;

class BannerAds {
  public:
    virtual ~BannerAds() = default;
    virtual void ShowBanner(std::string_view bannerId) = 0;
    virtual void HideCurrentBanner() = 0;
};

class InterstitialAds {
  public:
    virtual ~InterstitialAds() = default;
    virtual void ShowInterstitial(std::string_view interId, InterstitialAction result) = 0;
};

class RewardedAds {
  public:
    virtual ~RewardedAds() = default;
    virtual void ShowRewarded(std::string_view rewardId, RewardedAction result) = 0;
};

}  // namespace Vexlor::Scripts
