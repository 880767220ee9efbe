/*
 * Counts each request to start loading ads, then passes it to the attached hook, or logs the
 * current settings when no hook is set.
 */
#include "sdk/services/ads_settings_holder.h"

#include "engine/log/log.h"

namespace Vexlor::Scripts {

void AdsSettingsHolder::InitLoadAds() {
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

}  // namespace Vexlor::Scripts
