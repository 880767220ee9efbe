#include "platform/services.h"

#include <fmt/format.h>

#include <functional>

#include "engine/core/world.h"

namespace platform {
namespace {

std::string DeviceToken(const ServicesOptions& options) {
    if (!options.messagingToken.empty()) return options.messagingToken;
    // FNV-1a of the data folder: stable across runs, different per folder.
    uint64_t h = 1469598103934665603ull;
    // Hashes the path's text, so two spellings of one folder give different tokens.
    for (unsigned char c : options.dataDir.generic_string()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return fmt::format("rubout-device-{:016x}", h);
}

}  // namespace

// The initialisers read the member options, since opts has been moved from. Members are built in
// the order the class declares them, so wallStart is ready before any callback could ask for the
// time.
Services::Services(engine::World& world, ServicesOptions opts)
    : world(world),
      options(std::move(opts)),
      wallStart(options.wallClockStart.value_or(std::chrono::system_clock::now())),
      info(CurrentAppInfo()),
      dependencyCheck(world, options.dependencies, options.latencySeconds),
      analyticsService(world, options.dataDir),
      attributionService(world, options.dataDir),
      messagingService(world, DeviceToken(options), options.latencySeconds),
      vibratorService(world),
      notificationsFile(options.dataDir, "notifications.jsonl"),
      workSchedulerService(world, notificationsFile, [this] { return WallNow(); }),
      notificationService(
          world, notificationsFile, workSchedulerService, [this] { return WallNow(); },
          options.notificationPermission),
      linkOpener(world, options.dataDir, options.openLinksInSystem, options.linkProgram, options.contentRoot),
      reachabilityState(options.reachability) {
    RemoteConfigOptions rc;
    rc.source = options.remoteConfigSource;
    rc.contentRoot = options.contentRoot;
    rc.latencySeconds = options.latencySeconds;
    rc.throttleLimit = options.throttleLimit;
    rc.throttleWindowSeconds = options.throttleWindowSeconds;
    // Until this line remote is null, and remoteConfig() dereferences it unchecked.
    remote = std::make_unique<RemoteConfigService>(world, std::move(rc), [this] { return WallNow(); });
}

Services::~Services() = default;

std::string Services::HostActivity() const { return info.identifier + "/.GameActivity"; }

WallTime Services::WallNow() const {
    // The clock gives fractional seconds, which need an explicit conversion to system clock ticks:
    // a start of 14:00:00 and a clock of 90.5 give 14:01:30.5.
    return wallStart + std::chrono::round<std::chrono::system_clock::duration>(
                           std::chrono::duration<double>(world.clock().Time()));
}

}  // namespace platform
