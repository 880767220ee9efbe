#pragma once
// The ads framework's entry. It lives on an object of the loading scene that
// survives every scene change; at creation it makes one manager per
// configured format, hands the mediation adapters their fixed privacy
// values, starts the ads SDK and settles the user's consent. Once consent
// is settled and remote configuration has been fetched it loads the
// priority wave (during the loading screen) and then the normal wave.
//
// Other code reaches the format managers only through the accessors here;
// an accessor is empty when its format has no units.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "sdk/ads/ad_request_info.h"
#include "sdk/ads/ad_show_requests.h"
#include "sdk/services/ads_settings_holder.h"

namespace engine {
class KeyValueStore;
}

namespace Vexlor::Scripts {

class BannerAdManager;
class AppOpenAdManager;
class InterstitialAdManager;
class NativeAdManager;
class NativeOverlayAdManager;
class RewardedAdManager;

class AdsUtilities : public AdsSettingsHolder {
  public:
    // Set by the scene: the unit groups and switches (see ad_units_file.h).
    engine::AssetPath unitsFile;
    LoadAdGroup AdsOrderPriority;
    LoadAdGroup AdsOrderNormal;
    bool isTestMode = false;
    bool isLoadingGame = true;
    bool noAds = false;
    bool freeReward = false;
    bool firstOpen = false;
    engine::Ref<engine::GameObject> loadingAdPanel;
    bool waitingInBackgroundShowOnresume = false;
    int adsPriorityLoadCount = 0;
    bool loadAdsIsStarted = false;
    int retryAttempt = 0;

    // What ends the loading screen early once every priority unit loaded;
    // the loading screen sets it.
    std::function<void()> showAOA;
    // The loading screen, which sets itself here; handed to the app-open
    // manager.
    engine::Ref<engine::Component> loadingUI;

    static inline AdsUtilities* Instance = nullptr;

    static BannerAds* Banner() { return banner; }
    static InterstitialAds* Interstitial() { return interstitial; }
    static RewardedAds* Rewarded() { return rewarded; }
    static void SetBanner(BannerAds* value) { banner = value; }
    static void SetInterstitial(InterstitialAds* value) { interstitial = value; }
    static void SetRewarded(RewardedAds* value) { rewarded = value; }
    // The framework's own managers (empty when the format has no units or
    // a stand-in is set above).
    static InterstitialAdManager* InterstitialManager() { return interManager; }
    static BannerAdManager* BannerManager() { return bannerManager; }
    static NativeAdManager* Native() { return nativeManager; }
    static NativeOverlayAdManager* NativeOverlay() { return nativeOverlayManager; }
    // The game keeps room for a banner only when one can come.
    static bool BannerSpaceWanted() { return banner && !NoAds(); }
    static RewardedAdManager* RewardedManager() { return rewardedManager; }
    static AppOpenAdManager* AppOpen() { return appOpenManager; }

    static bool IsTestMode() { return Instance && Instance->isTestMode; }
    static bool NoAds() { return Instance && Instance->noAds; }

    // Consent settled: "cmp_accept" above 0 in the store.
    static bool CMP_ACCEPT();
    static void SetCMP_ACCEPT(bool value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The loading screen has ended: the normal wave loads.
    void OnLoadingComplete();
    void InitAdmob();
    void InitLoadAds() override;
    void LoadAdPriority();
    void LoadAdNormal();
    void CheckLoadAdPriority();

    // The consent flow and its predicates.
    void StarCMP_Admod();
    void OnConsentInfoUpdated(const std::string* error);
    void ResetCMP_Admod();
    void CheckReloadCMP();
    void CheckReloadCMP_With_Level(int level, const std::function<void(bool)>& actionResult);
    bool CanShowAds() const;
    bool CanShowPersonalizedAds() const;
    bool isCMPConsent() const;
    bool IsGDPR() const;

    static bool HasAttribute(std::string_view input, int index);

  private:
    void CreateManagers();
    void PassAdapterConsent();
    void LoadUnitsFile();
    void InitGroup(LoadAdGroup& group);
    void RequestConsentUpdate();
    static engine::KeyValueStore* Store();

    bool duplicate = false;
    int priorityToken = 0;

    static inline BannerAds* banner = nullptr;
    static inline InterstitialAds* interstitial = nullptr;
    static inline RewardedAds* rewarded = nullptr;
    static inline InterstitialAdManager* interManager = nullptr;
    static inline BannerAdManager* bannerManager = nullptr;
    static inline NativeAdManager* nativeManager = nullptr;
    static inline NativeOverlayAdManager* nativeOverlayManager = nullptr;
    static inline RewardedAdManager* rewardedManager = nullptr;
    static inline AppOpenAdManager* appOpenManager = nullptr;
    // The store of the live framework's world; consent is kept there.
    static inline engine::KeyValueStore* store = nullptr;
};

}  // namespace Vexlor::Scripts
