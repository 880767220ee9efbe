#pragma once
// Owns the plain native units. Their network cannot load them, so a record
// listed for this format is refused when its unit first loads: the unit
// is taken away again with one error naming the record, and the rest of
// the ads carry on.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "sdk/ads/ad_request_info.h"
#include "sdk/ads/native_ad.h"

namespace Vexlor::Scripts {

class NativeAdManager : public engine::Component {
  public:
    std::vector<engine::Ref<NativeAd>> listNativeAd;

    void Init(std::vector<AdRequestInfo>& listAdRequest);
    void ShowNative(std::string_view adName, const NativeAdContent& content);
    void HideNative(std::string_view adName);
    void OnAdLoaded(NativeAd&) {}
    void OnAdLoadFailed(NativeAd&) {}
    void OnApplicationPause(bool paused) override;

    NativeAd* Find(std::string_view adName) const;
};

}  // namespace Vexlor::Scripts
