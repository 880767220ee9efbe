/*
 * Gives a native unit its record and manager before starting its first load.
 */
#include "sdk/ads/native_ad.h"

#include "sdk/ads/native_ad_manager.h"

namespace Vexlor::Scripts {

void NativeAd::Setup(const AdRequestInfo& request, NativeAdManager* manager) {
    SetAdInfo(request);
    adManager = manager;
    LoadAd();
}

}  // namespace Vexlor::Scripts
