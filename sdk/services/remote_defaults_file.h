#pragma once
// The two scene lists of remote-configuration defaults, kept as content:
//
//   { "listRequest":    [ { "key": "LEVEL_START_INTERS_112", "value": "2" } ],
//     "listAdsRequest": [ { "key": "BANNER_COLLAP_PLAY_112", "value": "1" } ] }
//
// "value" is the default written as text (null: left out). listRequest is
// handed to the service as in-app defaults; listAdsRequest only answers reads
// before the first successful fetch.
#include <filesystem>
#include <vector>

#include "engine/core/content_error.h"
#include "sdk/services/remote_config_request.h"

namespace Vexlor::Scripts {

struct RemoteDefaults {
    std::vector<RemoteConfigRequest> listRequest;
    std::vector<RemoteConfigRequest> listAdsRequest;
};

// The keys FirebaseManager always registers first; listRequest may not
// repeat them.
inline constexpr const char* kBuiltInDefaultKeys[] = {"TIME_FOR_INTER_112", "LEVEL_CMP", "CHECK_INTERNET"};

// Reads <contentRoot>/<relativePath>. Every problem is appended to errors,
// naming the file and the JSON pointer of the bad value; the entries that
// are well formed are returned whatever the others do. A key that
// listRequest repeats (an earlier entry or a built-in key) and a key
// repeated within listAdsRequest are reported too, and kept, so the game
// behaves as the content says.
RemoteDefaults LoadRemoteDefaults(const std::filesystem::path& contentRoot,
                                  const std::filesystem::path& relativePath,
                                  std::vector<engine::ContentError>& errors);

}  // namespace Vexlor::Scripts
