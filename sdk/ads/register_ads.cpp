/*
 * Registers AdsUtilities and five of its fields with the component registry.
 */
#include "sdk/ads/register_ads.h"

#include "engine/core/component_registry.h"
#include "sdk/ads/ads_utilities.h"

void RegisterAdsComponents(engine::ComponentRegistry& registry) {
    using Vexlor::Scripts::AdsUtilities;
    // Scene files refer to these strings, so a C++ member can be renamed freely as long as its
    // string stays.
    registry.Register<AdsUtilities>("AdsUtilities")
        .Field("unitsFile", &AdsUtilities::unitsFile)
        .Field("loadingAdPanel", &AdsUtilities::loadingAdPanel)
        .Field("desTimeWaitInters", &AdsUtilities::desTimeWaitInters)
        .Field("SettingShowCMP", &AdsUtilities::SettingShowCMP)
        .Field("CheckNoInternet", &AdsUtilities::CheckNoInternet);
}
