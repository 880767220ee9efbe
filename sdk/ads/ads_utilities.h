#pragma once
// The ads framework's entry: one accessor per ad format manager. Until the
// formats are built every accessor is empty; callers check before asking.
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

class AdsUtilities {
  public:
    static BannerAds* Banner() { return banner; }
    static InterstitialAds* Interstitial() { return interstitial; }
    static RewardedAds* Rewarded() { return rewarded; }

    // The format managers register themselves here when they exist.
    static void SetBanner(BannerAds* value) { banner = value; }
    static void SetInterstitial(InterstitialAds* value) { interstitial = value; }
    static void SetRewarded(RewardedAds* value) { rewarded = value; }

  private:
    static inline BannerAds* banner = nullptr;
    static inline InterstitialAds* interstitial = nullptr;
    static inline RewardedAds* rewarded = nullptr;
};

}  // namespace Vexlor::Scripts
