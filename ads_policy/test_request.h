#pragma once
// Two request records a scene author can edit on the ads test screen, to
// keep a banner and a plain unit at hand while trying the network. It does
// nothing by itself.
#include "engine/core/component.h"
#include "sdk/ads/ad_request_info.h"

class Test : public engine::Component {
  public:
    Vexlor::Scripts::BannerAdRequest adRequest;
    Vexlor::Scripts::AdRequestInfo addRequest;
};
