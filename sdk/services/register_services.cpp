#include "sdk/services/register_services.h"

#include <utility>

#include "engine/core/component_registry.h"
#include "sdk/services/ads_settings_holder.h"
#include "sdk/services/firebase_manager.h"
#include "sdk/services/toast.h"

void RegisterServicesComponents(engine::ComponentRegistry& registry) {
    using Vexlor::Scripts::AdsSettingsHolder;
    using Vexlor::Scripts::FirebaseManager;
    using Vexlor::Scripts::Toast;
    registry.Register<FirebaseManager>("FirebaseManager")
        .Field("adsUtilities", &FirebaseManager::adsUtilities)
        .Field("getTokenFirebase", &FirebaseManager::getTokenFirebase)
        .Field("defaultsFile", &FirebaseManager::defaultsFile);
    registry.Register<AdsSettingsHolder>("AdsSettingsHolder")
        .Field("desTimeWaitInters", &AdsSettingsHolder::desTimeWaitInters)
        .Field("SettingShowCMP", &AdsSettingsHolder::SettingShowCMP)
        .Field("CheckNoInternet", &AdsSettingsHolder::CheckNoInternet);
    // A toast copies its template with the registry the scene was read
    // with, so the template is handed over together with this registry.
    registry.Register<Toast>("Toast")
        .Property("toastTemplate", &Toast::ToastTemplate,
                  [&registry](Toast& toast, engine::Ref<engine::GameObject> templateObject) {
                      toast.SetToastTemplate(std::move(templateObject), registry);
                  })
        .Field("parent", &Toast::parent);
}
