#pragma once
#include <cstdint>

namespace Vexlor::Scripts {

enum class RemoteConfigFetchState : int32_t {
    Waiting = 0,  // nothing resolved yet, or the last fetch came back pending
    Success = 1,  // fetched and activated: reads go to the service
    Failure = 2,  // failed or unreadable: reads use the scene lists; a reload may retry
};

}  // namespace Vexlor::Scripts
