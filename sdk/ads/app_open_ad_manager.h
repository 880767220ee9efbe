#pragma once
// Owns the app-open units and picks them by position: the splash unit when
// the loading screen ends, the on-resume unit when the player comes back to
// the app. On every return it waits 0.3 s and then shows the on-resume ad
// only when no other full-screen ad is up (or closed less than two seconds
// ago), the player did not leave through an ad click or a screen the game
// opened itself, and, when the framework is so set, the app stayed in the
// background for more than 15 s.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/time/sequence.h"
#include "platform/wall_time.h"
#include "sdk/ads/ad_request_info.h"
#include "sdk/ads/app_open_ad.h"

namespace Vexlor::Scripts {

class AppOpenAdManager : public engine::Component {
  public:
    // Time in the background an on-resume ad needs when the framework's
    // waitingInBackgroundShowOnresume is set.
    static constexpr double kBackgroundSeconds = 15;
    // How long after the return the check looks.
    static constexpr double kResumeDelay = 0.3;

    // The loading screen of the first Init; kept, not used further.
    engine::Ref<engine::Component> loadingUI;
    std::vector<engine::Ref<AppOpenAd>> listAppOpenAd;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::SequenceHandle checkAOACoroutine{};
    platform::WallTime timeOutGame{};
    int hiddenCount = 0;

    // Makes one unit per usable record; called once per group, units add up.
    void Init(std::vector<AppOpenAdRequest>& listAdRequest, engine::Ref<engine::GameObject> loadingPanel,
              engine::Ref<engine::Component> loading);

    void ShowAppOpenAd();
    void ShowOnResumeAd();
    void ShowLoadingPanel();
    void HideLoadingPanel();
    void DelayHiddenAd();

    void OnApplicationPause(bool paused) override;

    // Whether an on-resume check is waiting for its moment.
    bool CheckPending() const { return checkPending; }

  private:
    AppOpenAd* First(AppOpenPosition position) const;
    void WaitingHiddenAd();
    engine::Sequence CheckShowOnResume();
    platform::WallTime UtcNow() const;
    bool checkPending = false;
};

}  // namespace Vexlor::Scripts
