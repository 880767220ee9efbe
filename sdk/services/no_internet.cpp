/*
 * Compares the network with the popup on each fixed step and acts only when the two disagree. A
 * loss or return switches the popup first and raises its event after, so listeners already see the
 * new state. Nothing is watched until startCheck is true and a popup is set. The button opens the
 * Wi-Fi settings and leaves the popup alone.
 */
#include "sdk/services/no_internet.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/host_activity.h"
#include "platform/reachability.h"
#include "platform/services.h"
#include "sdk/services/firebase_manager.h"
#include "sdk/services/out_from_rate.h"

namespace Vexlor::Scripts {

void NoInternet::Awake() { noNet = this; }

void NoInternet::OnDestroy() {
    // Cleared only while it still points here, so an instance whose Awake has since taken noNet
    // over keeps it.
    if (noNet == this) noNet = nullptr;
}

void NoInternet::Start() {
    firebase = gameObject().GetComponent<FirebaseManager>();
    // The button only leads to the settings; the next step that sees the
    // network back is what hides the popup.
    if (okBtn)
        okBtn->onClick.AddListener([this] {
            if (!HaveInternet()) OpenWifiSetting();
        });
}

bool NoInternet::HaveInternet() { return platform::HaveInternet(world()); }

void NoInternet::FixedUpdate() {
    if (!startCheck || !popup) return;
    const bool online = HaveInternet();
    const bool shown = popup->ActiveSelf();
    if (!online && !shown) {
        engine::log::Info("no internet: the popup shows");
        popup->SetActive(true);
        noInternetAction.Invoke(*this, "noInternetAction");
    } else if (online && shown) {
        engine::log::Info("internet is back: the popup hides");
        popup->SetActive(false);
        haveInternetAction.Invoke(*this, "haveInternetAction");
        // Start may have found no FirebaseManager on this object; the popup and the events work
        // without one.
        if (firebase) firebase->CheckReloadRemoteConfig();
    }
}

void NoInternet::OpenWifiSetting() {
    OutFromRateFlag::value = true;
    auto* services = world().GetSubsystem<platform::Services>();
    if (!services) {
        engine::log::Warning("NoInternet: no host activity to open the Wi-Fi settings with");
        return;
    }
    services->activityHost().StartActivity({.action = platform::kActionWifiSettings,
                                            .categories = {platform::kCategoryDefault},
                                            .flags = platform::kFlagActivityNewTask});
}

}  // namespace Vexlor::Scripts
