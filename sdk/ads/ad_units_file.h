#pragma once
// The ad units the studio ships, kept as content:
//
//   { "isTestMode": true, "noAds": false, "freeReward": false,
//     "waitingInBackgroundShowOnresume": true,
//     "priority": { "interstitial": [ { "adName": "INTER_SPLASH_112", "adNetwork": 1,
//                                       "adID": "ca-app-pub-.../...", "adID2": "", "autoReload": true } ],
//                   "banner": [ { ..., "position": 0, "isCollapsible": true } ],
//                   "app_open": [ { ..., "position": 0 } ],
//                   "rewarded": [], "native": [], "native_overlay": [ { ..., "position": 0, "style": {...} }
//                   ] },
//     "normal": { ... } }
//
// Every list is optional; adName, adNetwork and adID are required in each record.
#include <filesystem>
#include <vector>

#include "engine/core/content_error.h"
#include "sdk/ads/ad_request_info.h"

namespace Vexlor::Scripts {

struct AdUnits {
    LoadAdGroup priority;
    LoadAdGroup normal;
    bool isTestMode = false;
    bool noAds = false;
    bool freeReward = false;
    bool waitingInBackgroundShowOnresume = false;
};

// Reads <contentRoot>/<relativePath>; every problem is appended to errors,
// naming the file and the JSON pointer of the bad value.
AdUnits LoadAdUnits(const std::filesystem::path& contentRoot, const std::filesystem::path& relativePath,
                    std::vector<engine::ContentError>& errors);

}  // namespace Vexlor::Scripts
