#pragma once
// The phone's notification service as a desktop stand-in: channels, the
// runtime permission, reminders posted for a fire time, cancelling them all,
// and the intent of the notification that last opened the app.
//
// Nothing pops up on a desktop. Every call is recorded in memory and as one
// line of <dataDir>/notifications.jsonl (shared with the work scheduler):
//   {"time":3.2,"kind":"scheduled","id":1,"channel":"22","title":"...","text":"...",
//    "fireTime":"2025-01-04T00:00:03","inSeconds":259200}
// with kinds "channel", "scheduled", "cancelled", "tapped" and
// "permission_requested"; time is the run's clock in seconds.
//
// A run's script plays the player tapping a reminder with TapScheduled: the
// tapped notification becomes the launching intent and the app comes back
// to the foreground, as it does on a phone.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/jsonl_file.h"
#include "platform/wall_time.h"

namespace engine {
class World;
}

namespace platform {

class WorkScheduler;

// What the player answers when the game asks to post notifications.
enum class NotificationPermission {
    Granted,  // already granted before the run
    Refused,  // not granted, and a request is turned down
    Asked,    // not granted until the game asks; the player then agrees
};

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // Android's scale: 4 is high
    std::string group;   // empty: none
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<int64_t> vibrationPattern;
    int lockScreenVisibility = 0;  // 0 private, 1 public, -1 secret
};

struct PostedNotification {
    int32_t id = 0;
    std::string channel;
    std::string title;
    std::string text;
    WallTime fireTime{};
};

struct NotificationIntent {
    int32_t id = 0;
    std::string channel;
    PostedNotification notification;
    // The notification record as one line of text, for logs.
    std::string NotificationText() const;
};

class NotificationService {
  public:
    static constexpr std::string_view kPostPermission = "android.permission.POST_NOTIFICATIONS";

    // `file` and `work` must outlive the service; `work` lets a tap name a
    // reminder by its work item.
    NotificationService(engine::World& world, JsonlFile& file, const WorkScheduler& work,
                        std::function<WallTime()> wallNow, NotificationPermission permission);

    bool PermissionGranted() const { return granted; }
    // Shows the system's question; the answer follows the run's setting.
    void RequestPermission(std::string_view permission);
    int PermissionRequests() const { return permissionRequests; }

    // Registering an id again replaces its properties, as Android does.
    void RegisterChannel(const NotificationChannel& channel);
    const NotificationChannel* FindChannel(std::string_view id) const;

    // Returns the new notification's id. On a channel that was never
    // registered the phone shows nothing: the post is logged and dropped.
    int32_t Post(std::string_view channelId, std::string title, std::string text, WallTime fireTime);
    // Every pending and shown notification of the app.
    void CancelAll();
    const std::vector<PostedNotification>& Pending() const { return pending; }

    // The notification that last opened or resumed the app, if any. It stays
    // until another tap replaces it, as the phone keeps the activity's intent.
    std::optional<NotificationIntent> LastIntent() const { return lastIntent; }

    // The player taps a pending reminder. `which` is a position among the
    // pending ones ("0" is the first posted), a reminder's name as its work
    // item carries it ("LevelNoti" or "push_notification_LevelNoti"), or a
    // title; the most recently posted match is taken. False, with a warning,
    // when nothing matches. The app is brought back to the foreground.
    bool TapScheduled(std::string_view which);

  private:
    const PostedNotification* Find(std::string_view which) const;
    void Tap(PostedNotification notification);

    engine::World& world;
    JsonlFile& file;
    const WorkScheduler& work;
    std::function<WallTime()> wallNow;
    NotificationPermission answer;
    bool granted;
    int permissionRequests = 0;
    std::vector<NotificationChannel> channels;
    std::vector<PostedNotification> pending;
    std::optional<NotificationIntent> lastIntent;
    int32_t nextId = 1;
};

std::string_view NotificationPermissionName(NotificationPermission permission);
// "granted", "refused", "asked"; nothing for other names.
std::optional<NotificationPermission> ParseNotificationPermission(std::string_view name);

}  // namespace platform
