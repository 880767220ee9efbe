#pragma once
// Every outside service and device stand-in of one run, as one engine
// subsystem the app adds to the world:
//
//   world.AddSubsystem<platform::Services>(world, platform::ServicesOptions{
//       .dataDir = dataDir, .contentRoot = contentRoot});
//
// and components find with world.GetSubsystem<platform::Services>().
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/subsystem.h"
#include "platform/analytics_service.h"
#include "platform/app_info.h"
#include "platform/attribution_service.h"
#include "platform/clipboard.h"
#include "platform/cloud_messaging.h"
#include "platform/dependency_check.h"
#include "platform/jsonl_file.h"
#include "platform/link_opener.h"
#include "platform/notification_service.h"
#include "platform/reachability.h"
#include "platform/remote_config_service.h"
#include "platform/vibrator_service.h"
#include "platform/work_scheduler.h"

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine

namespace platform {

struct ServicesOptions {
    // analytics.jsonl and attribution.jsonl go here; empty: memory only.
    std::filesystem::path dataDir;
    std::filesystem::path contentRoot;
    DependencyStatus dependencies = DependencyStatus::Available;
    // The stand-in server: a file (relative to contentRoot) or an http URL.
    std::string remoteConfigSource = "services/remote_config.json";
    // How long each outside service takes to answer, in world seconds.
    double latencySeconds = 0.1;
    // The date and time at the run's clock 0; default: when the services
    // start. Fix it for runs whose throttle messages must repeat.
    std::optional<WallTime> wallClockStart;
    // The messaging token; empty: one derived from the data folder, so a
    // device keeps its token from run to run.
    std::string messagingToken;
    int throttleLimit = 0;
    double throttleWindowSeconds = 3600;
    // What the player answers when asked to allow notifications.
    NotificationPermission notificationPermission = NotificationPermission::Asked;
    // The app's key-value store, for the services' own markers ("asked for
    // the notification permission"); null: they last one run.
    engine::KeyValueStore* store = nullptr;
    // Links go to the desktop (the window) or are only recorded (headless
    // runs, tests).
    bool openLinksInSystem = false;
    std::string linkProgram = "xdg-open";
    // Whether the device has a network: the machine's in the window, a
    // connected device headless, or forced (--offline).
    ReachabilityOptions reachability;
};

class Services final : public engine::Subsystem {
  public:
    Services(engine::World& world, ServicesOptions options);
    ~Services() override;

    DependencyCheck& dependencies() { return dependencyCheck; }
    RemoteConfigService& remoteConfig() { return *remote; }
    AnalyticsService& analytics() { return analyticsService; }
    AttributionService& attribution() { return attributionService; }
    CloudMessaging& messaging() { return messagingService; }
    Clipboard& clipboard() { return clipboardService; }
    VibratorService& vibrator() { return vibratorService; }
    NotificationService& notifications() { return notificationService; }
    WorkScheduler& workScheduler() { return workSchedulerService; }
    LinkOpener& links() { return linkOpener; }
    Reachability& reachability() { return reachabilityState; }
    // Null when the app gave none.
    engine::KeyValueStore* store() const { return options.store; }
    // The host activity a work item is scheduled for.
    std::string HostActivity() const;
    const AppInfo& appInfo() const { return info; }

    // The device's date and time now: the start plus the run's clock.
    WallTime WallNow() const;
    const ServicesOptions& Options() const { return options; }

  private:
    engine::World& world;
    ServicesOptions options;
    WallTime wallStart;
    AppInfo info;
    DependencyCheck dependencyCheck;
    std::unique_ptr<RemoteConfigService> remote;
    AnalyticsService analyticsService;
    AttributionService attributionService;
    CloudMessaging messagingService;
    Clipboard clipboardService;
    VibratorService vibratorService;
    // Shared by the notification service and the work scheduler, declared
    // before both.
    JsonlFile notificationsFile;
    WorkScheduler workSchedulerService;
    NotificationService notificationService;
    LinkOpener linkOpener;
    Reachability reachabilityState;
};

}  // namespace platform
