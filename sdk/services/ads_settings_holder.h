#pragma once
// The three ad settings remote configuration hands to the ads framework, and
// the framework's "start loading" call: the part of the ads framework
// (sdk/ads/ads_utilities.h derives from it) that the remote-configuration
// side knows, so the two libraries do not need each other. On its own it
// only counts and logs the call, for the services tests.
#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace Vexlor::Scripts {

class AdsSettingsHolder : public engine::Component {
  public:
    int desTimeWaitInters = 30;       // seconds between interstitials
    std::vector<int> SettingShowCMP;  // levels at which consent is asked again
    bool CheckNoInternet = true;      // whether the connectivity watch runs

    // What InitLoadAds starts; empty until the ads framework attaches.
    std::function<void()> onInitLoadAds;

    virtual void InitLoadAds();
    // Runs when the loading screen completes: the connectivity watch on this
    // object starts (or stays off) as the remote switch says.
    void SetCheckNoInternet();
    int InitLoadAdsCalls() const { return initLoadAdsCalls; }

  private:
    int initLoadAdsCalls = 0;
};

}  // namespace Vexlor::Scripts
