/*
 * Makes the four ads-policy components known to the registry under the names templates use, and
 * binds the fields a template may set. The strings are the content's side of the binding: renaming
 * a C++ member leaves them alone, but changing a string means changing the scenes that use it.
 * AdsManager exposes only EnableDebug; its level count is not a template field.
 */
#include "ads_policy/ads_policy_components.h"

#include "ads_policy/ad_rate.h"
#include "ads_policy/ads_manager.h"
#include "ads_policy/test_request.h"
#include "ads_policy/test_show_ads.h"
#include "engine/core/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"

void RegisterAdsPolicyComponents(engine::ComponentRegistry& registry) {
    registry.Register<AdsManager>("AdsManager").Field("EnableDebug", &AdsManager::EnableDebug);
    registry.Register<TestShowAds>("TestShowAds")
        .Field("btnShowBanner", &TestShowAds::btnShowBanner)
        .Field("btnShowInter", &TestShowAds::btnShowInter)
        .Field("btnShowNative", &TestShowAds::btnShowNative)
        .Field("btnShowReward", &TestShowAds::btnShowReward)
        .Field("btnHideBanner", &TestShowAds::btnHideBanner)
        .Field("bannerName", &TestShowAds::bannerName)
        .Field("interName", &TestShowAds::interName)
        .Field("rewardName", &TestShowAds::rewardName)
        .Field("nativeName", &TestShowAds::nativeName);
    registry.Register<AdRate>("AdRate").Field("star", &AdRate::star);
    registry.Register<Test>("Test");
}
