#pragma once
// App-open units: the format base and its one working network (Admob). A
// loaded ad is good for four hours; after that it stays held but is never
// shown, until a close, a failure to open or a retry loads a new one.
#include <string_view>

#include "engine/core/ref.h"
#include "platform/ad_network/ad_network.h"
#include "platform/wall_time.h"
#include "sdk/ads/ad_base.h"
#include "sdk/ads/app_open_state.h"

namespace Vexlor::Scripts {

class AppOpenAdManager;

class AppOpenAd : public AdBase {
  public:
    static constexpr std::string_view ADMOB_LABEL = "Vexlor SDK: App Open Ads Admob ";

    engine::Ref<AppOpenAdManager> adManager;
    AppOpenPosition position = AppOpenPosition::AppOpen;
    int retryAttempt = 0;

    // An app-open ad is on screen (and for two seconds after it closed).
    // The same flag the notification side reads, so the pause and resume
    // the ad itself causes are not taken for the player leaving.
    static inline bool& IsShowing = AppOpenState::isShowingAd;

    void Setup(const AppOpenAdRequest& request, AppOpenAdManager* manager);
};

class AppOpenAdAdmob : public AppOpenAd {
  public:
    // How long a loaded ad may wait to be shown.
    static constexpr int kValidHours = 4;

    // Local date-time after which the held ad is not shown.
    platform::WallTime _expireTime{};

    void LoadAd() override;
    void ShowAd() override;
    void DestroyAd() override;
    bool IsAvailable() override;
    void OnDestroy() override;

    platform::AdHandle LoadedAd() const { return ad; }

  private:
    void OnLoaded(platform::AdHandle loaded, const platform::AdError* error);
    platform::WallTime Now() const;
    // Forgets the ad without destroying it: the network is done with it.
    void Forget() { ad = 0; }
    platform::AdHandle ad = 0;
};

}  // namespace Vexlor::Scripts
