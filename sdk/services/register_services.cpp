/*
 * Makes five components known to the registry, each under a name with the members that data may
 * set. The strings are the contract with the templates: a C++ member can be renamed while its
 * string stays, but changing a string cuts off the templates that use it. A public member not
 * listed here is not settable through this registration.
 */
#include "sdk/services/register_services.h"

#include <utility>

#include "engine/core/component_registry.h"
#include "sdk/services/ads_settings_holder.h"
#include "sdk/services/firebase_manager.h"
#include "sdk/services/no_internet.h"
#include "sdk/services/notification_manager.h"
#include "sdk/services/toast.h"

void RegisterServicesComponents(engine::ComponentRegistry& registry) {
    using Vexlor::Scripts::AdsSettingsHolder;
    using Vexlor::Scripts::FirebaseManager;
    using Vexlor::Scripts::NotificationManager;
    using Vexlor::Scripts::Toast;
    registry.Register<FirebaseManager>("FirebaseManager")
        .Field("adsUtilities", &FirebaseManager::adsUtilities)
        .Field("getTokenFirebase", &FirebaseManager::getTokenFirebase)
        .Field("defaultsFile", &FirebaseManager::defaultsFile);
    registry.Register<AdsSettingsHolder>("AdsSettingsHolder")
        .Field("desTimeWaitInters", &AdsSettingsHolder::desTimeWaitInters)
        .Field("SettingShowCMP", &AdsSettingsHolder::SettingShowCMP)
        .Field("CheckNoInternet", &AdsSettingsHolder::CheckNoInternet);
    // The catalogue notiDesList is not registered, so it has to be filled from code.
    registry.Register<NotificationManager>("NotificationManager")
        .Field("DebugEnable", &NotificationManager::DebugEnable)
        .Field("NotiActive", &NotificationManager::NotiActive);
    // popup and okBtn may stay unset; NoInternet tests each before using it.
    registry.Register<Vexlor::Scripts::NoInternet>("NoInternet")
        .Field("popup", &Vexlor::Scripts::NoInternet::popup)
        .Field("okBtn", &Vexlor::Scripts::NoInternet::okBtn)
        .Field("startCheck", &Vexlor::Scripts::NoInternet::startCheck);
    registry.Register<Toast>("Toast")
        .Field("toastTemplate", &Toast::toastTemplate)
        .Field("parent", &Toast::parent);
}
