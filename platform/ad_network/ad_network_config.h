#pragma once
// How the simulated ad network behaves: per format, and per unit id on top
// of its format. Read from content/services/ad_network.json (or the file
// given with --ad-network):
//
//   {
//     "initLatency": 0.4,
//     "eventLatency": 0.1,
//     "adapters": [ {"name": "GADMobileAds", "ready": true}, {"name": "ironSource", "ready": false} ],
//     "formats": {
//       "interstitial": { "fillRate": 0.9, "latency": [0.3, 1.5],
//                         "loadErrors": [ {"code": 3, "message": "No fill."} ],
//                         "showFailureRate": 0.02, "showError": {"code": 1, "message": "..."},
//                         "paid": {"minMicros": 2000, "maxMicros": 30000, "currency": "USD", "precision": 1},
//                         "skipDelay": 5, "rewardDelay": 15, "link": "https://..." }
//     },
//     "units": { "ca-app-pub-.../123": { "fillRate": 0 } }
//   }
//
// Every member is optional; a unit entry overrides only the members it has.
// Test units always fill.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"
#include "platform/ad_network/ad_format.h"

namespace platform {

struct AdError {
    int code = 0;
    std::string message;
    std::string domain = "com.google.android.gms.ads";
    // The text an SDK error prints as: code, domain and message.
    std::string ToString() const;
};

struct AdPaidRange {
    int64_t minMicros = 1000;
    int64_t maxMicros = 20000;
    std::string currency = "USD";
    // 0 unknown, 1 estimated, 2 publisher provided, 3 precise.
    int precision = 1;
};

struct AdBehaviour {
    double fillRate = 1.0;
    double latencyMin = 0.3;
    double latencyMax = 1.0;
    std::vector<AdError> loadErrors{{3, "No fill."}};
    double showFailureRate = 0.0;
    AdError showError{1, "The ad could not be shown."};
    AdPaidRange paid;
    // Seconds before a full-screen ad offers its close button.
    double skipDelay = 5.0;
    // Seconds of a rewarded ad before the reward is earned.
    double rewardDelay = 15.0;
    // Where a tap on the ad goes.
    std::string link = "https://rubout.example/more-games";
    // Seconds an expanded collapsible banner stays open before it folds
    // itself down to its strip.
    double collapseAfter = 8.0;
};

struct AdapterStatus {
    std::string name;
    bool ready = true;
    std::string description;
};

struct AdNetworkConfig {
    double initLatency = 0.4;
    // Between a show, a close or a click and the SDK event it causes.
    double eventLatency = 0.1;
    std::vector<AdapterStatus> adapters{{"GADMobileAds", true, "Ready"}};
    std::array<AdBehaviour, 6> formats{};
    // Per unit id: the members that differ from the unit's format.
    std::map<std::string, nlohmann::json, std::less<>> units;

    // The behaviour of one unit: its format's, with the unit's members over it.
    AdBehaviour For(AdFormat format, std::string_view unitId) const;
};

// Reads a configuration; every problem goes to `errors` naming `file` and
// the member, and the member keeps its default.
AdNetworkConfig ParseAdNetworkConfig(const nlohmann::json& doc, const std::string& file,
                                     std::vector<engine::ContentError>& errors);
// Reads and parses a file; a missing or malformed file gives errors and the
// defaults.
AdNetworkConfig LoadAdNetworkConfig(const std::filesystem::path& path, const std::string& fileLabel,
                                    std::vector<engine::ContentError>& errors);

}  // namespace platform
