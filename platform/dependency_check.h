#pragma once
// The check a phone runs before its analytics, remote-configuration and
// messaging services may be used: are the system pieces they need present
// and up to date? Here the outcome is configured, so a run or a test can play
// a device where the services are missing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/deferred.h"

namespace platform {

enum class DependencyStatus {
    Available,
    Missing,           // the system service is not installed
    Disabled,          // installed but switched off by the user
    UpdateRequired,    // too old for this app
    Updating,          // being updated right now
    PermissionDenied,  // the app may not use it
    Invalid,           // installed copy is not genuine
    Other,
};

// "Available", "Missing", ... as written in logs and on the command line.
std::string_view DependencyStatusName(DependencyStatus status);
// The status of a name (exact spelling); nullopt for an unknown one.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

class DependencyCheck {
  public:
    DependencyCheck(engine::World& world, DependencyStatus status, double latencySeconds);

    // Checks, "fixes" what it can (nothing: a stand-in has nothing to fix),
    // and posts the status to the main thread after the latency.
    void CheckAndFixAsync(std::function<void(DependencyStatus)> done);

    DependencyStatus Configured() const { return status; }
    void SetStatus(DependencyStatus value) { status = value; }

  private:
    DependencyStatus status;
    double latency;
    Deferred deferred;
};

}  // namespace platform
