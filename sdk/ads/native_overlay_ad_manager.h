#pragma once
// Owns the native-overlay units and shows them by name. No game screen
// asks for them; the ads test screen does.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "sdk/ads/ad_request_info.h"
#include "sdk/ads/native_overlay_ad.h"

namespace Vexlor::Scripts {

class NativeOverlayAdManager : public engine::Component {
  public:
    std::vector<engine::Ref<NativeOverlayAd>> listNativeOverlayAd;

    // Makes one unit per usable record. Unlike the other formats the remote
    // value is taken whatever the fetch has done so far.
    void Init(std::vector<NativeOverlaysAdRequest>& listAdRequest);
    // A name no unit has does nothing.
    void ShowNativeOverlay(std::string_view adName);
    // Takes the named overlay off screen (the test screen's hide button).
    void HideNativeOverlay(std::string_view adName);
    void OnAdLoaded(NativeOverlayAd&) {}
    void OnAdLoadFailed(NativeOverlayAd&) {}

    NativeOverlayAd* Find(std::string_view adName) const;
};

}  // namespace Vexlor::Scripts
