/*
 * Starts ad loading through an attached hook, or logs the current settings when there is none, and
 * passes the connectivity switch to the watch on the same object.
 */
#include "sdk/services/ads_settings_holder.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "sdk/services/no_internet.h"

namespace Vexlor::Scripts {

void AdsSettingsHolder::InitLoadAds() {
    // Counted before the hook is tried, so the total covers both paths.
    ++initLoadAdsCalls;
    if (onInitLoadAds) {
        onInitLoadAds();
        return;
    }
    engine::log::Info(
        "InitLoadAds: no ads framework attached yet (wait {} s between interstitials, {} consent levels, "
        "connectivity watch {})",
        desTimeWaitInters, SettingShowCMP.size(), CheckNoInternet ? "on" : "off");
}

void AdsSettingsHolder::SetCheckNoInternet() {
    if (NoInternet* watch = gameObject().GetComponent<NoInternet>()) watch->startCheck = CheckNoInternet;
}

}  // namespace Vexlor::Scripts
