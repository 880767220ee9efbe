/*
 * Maps dependency statuses to names and back through one table, and answers a check with the
 * configured status through a Deferred after the latency.
 */
#include "platform/dependency_check.h"

#include <array>
#include <utility>

namespace platform {
namespace {

struct Named {
    DependencyStatus status;
    std::string_view name;
};

// Both lookups read this table, so a new enumerator needs a row here and a larger array size;
// without a row it would print as "Other".
constexpr std::array<Named, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::Missing, "Missing"},
    {DependencyStatus::Disabled, "Disabled"},
    {DependencyStatus::UpdateRequired, "UpdateRequired"},
    {DependencyStatus::Updating, "Updating"},
    {DependencyStatus::PermissionDenied, "PermissionDenied"},
    {DependencyStatus::Invalid, "Invalid"},
    {DependencyStatus::Other, "Other"},
}};

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    for (const Named& n : kNames)
        if (n.status == status) return n.name;
    return "Other";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.status;
    // Parsing has no fallback to Other: "missing" in lower case gives nullopt, while "Other" gives
    // DependencyStatus::Other.
    return std::nullopt;
}

DependencyCheck::DependencyCheck(engine::World& world, DependencyStatus status, double latencySeconds)
    : status(status), latency(latencySeconds), deferred(world, "dependency check") {}

void DependencyCheck::CheckAndFixAsync(std::function<void(DependencyStatus)> done) {
    // The status is taken now: a device does not change its mind while it checks.
    DependencyStatus result = status;
    deferred.After(latency, [done = std::move(done), result] {
        if (done) done(result);
    });
}

}  // namespace platform
