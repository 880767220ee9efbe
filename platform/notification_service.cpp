/*
 * Keeps the app's channels, permission state, pending reminders and last tapped intent in memory,
 * and appends a record to the shared file for nearly every change. A channel has to be registered
 * before a reminder is posted on it, because posting looks the channel up and drops the reminder
 * when there is none. Accepted reminders collect in one list in posting order, and only CancelAll
 * removes them: neither a tap nor a passed fire time does. A tap is resolved against that list,
 * partly through the work scheduler's items, then becomes the last intent and resumes a paused
 * world.
 */
#include "platform/notification_service.h"

#include <algorithm>
#include <charconv>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/local_time.h"
#include "platform/work_scheduler.h"

namespace platform {

std::string NotificationIntent::NotificationText() const {
    nlohmann::ordered_json record = {{"title", notification.title},
                                     {"text", notification.text},
                                     {"fireTime", FormatLocalIso(notification.fireTime)}};
    // An indent of -1 keeps the record on one line, and the replace handler substitutes invalid
    // UTF-8 in a title or text, where the default handler would throw.
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

NotificationService::NotificationService(engine::World& world, JsonlFile& file, const WorkScheduler& work,
                                         std::function<WallTime()> wallNow, NotificationPermission permission)
    : world(world),
      file(file),
      work(work),
      wallNow(std::move(wallNow)),
      answer(permission),
      granted(permission == NotificationPermission::Granted) {}

void NotificationService::RequestPermission(std::string_view permission) {
    ++permissionRequests;
    // Only this exact permission under the Asked setting changes the state, and nothing sets it
    // back to false. Other requests are still counted and recorded with the state as it stands.
    if (permission == kPostPermission && answer == NotificationPermission::Asked) granted = true;
    file.Append({{"time", world.clock().Time()},
                 {"kind", "permission_requested"},
                 {"permission", permission},
                 {"granted", granted}});
    engine::log::Info("notifications: {} requested, {}", permission, granted ? "granted" : "refused");
}

void NotificationService::RegisterChannel(const NotificationChannel& channel) {
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    // Replacing in place keeps ids unique and the channel's position unchanged.
    if (auto it = std::find_if(channels.begin(), channels.end(), same); it != channels.end())
        *it = channel;
    else
        channels.push_back(channel);
    file.Append({{"time", world.clock().Time()},
                 {"kind", "channel"},
                 {"channel", channel.id},
                 {"name", channel.name},
                 {"description", channel.description},
                 {"importance", channel.importance},
                 {"group", channel.group},
                 {"canBypassDnd", channel.canBypassDnd},
                 {"canShowBadge", channel.canShowBadge},
                 {"enableLights", channel.enableLights},
                 {"enableVibration", channel.enableVibration},
                 {"vibrationPattern", channel.vibrationPattern},
                 {"lockScreenVisibility", channel.lockScreenVisibility}});
}

const NotificationChannel* NotificationService::FindChannel(std::string_view id) const {
    // The pointer returned refers into the vector, so registering a further channel may invalidate
    // it.
    for (const NotificationChannel& c : channels)
        if (c.id == id) return &c;
    return nullptr;
}

int32_t NotificationService::Post(std::string_view channelId, std::string title, std::string text,
                                  WallTime fireTime) {
    const int32_t id = nextId;
    // The id is used up even if the post is dropped below: when the first post is dropped it takes
    // 1, and the next gets 2. Restarting at 1 avoids signed overflow and keeps ids positive.
    nextId = nextId == INT32_MAX ? 1 : nextId + 1;
    if (!FindChannel(channelId)) {
        engine::log::Warning(
            "notifications: \"{}\" posted on channel \"{}\", which is not registered; not shown", title,
            channelId);
        return id;
    }
    // The title and text are moved from here on, so the record below reads them from the new
    // entry, which itself is moved into the list only after the record is written.
    PostedNotification posted{id, std::string(channelId), std::move(title), std::move(text), fireTime};
    file.Append({{"time", world.clock().Time()},
                 {"kind", "scheduled"},
                 {"id", posted.id},
                 {"channel", posted.channel},
                 {"title", posted.title},
                 {"text", posted.text},
                 {"fireTime", FormatLocalIso(posted.fireTime)},
                 {"inSeconds", SecondsBetween(wallNow(), posted.fireTime)}});
    pending.push_back(std::move(posted));
    return id;
}

void NotificationService::CancelAll() {
    // An explicit array makes an empty list come out as [] instead of null. The ids must be
    // gathered before the list is cleared.
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    for (const PostedNotification& n : pending) ids.push_back(n.id);
    file.Append({{"time", world.clock().Time()}, {"kind", "cancelled"}, {"ids", std::move(ids)}});
    pending.clear();
}

const PostedNotification* NotificationService::Find(std::string_view which) const {
    size_t index = 0;
    const char* end = which.data() + which.size();
    // Text counts as a position only if the number consumes all of it: "2" is the third entry,
    // while "2nd" goes on to the name search. A title such as "2024" therefore can't be reached by
    // title.
    if (!which.empty() && std::from_chars(which.data(), end, index).ptr == end)
        return index < pending.size() ? &pending[index] : nullptr;

    auto lastWithTitle = [&](std::string_view title) -> const PostedNotification* {
        for (auto it = pending.rbegin(); it != pending.rend(); ++it)
            if (it->title == title) return &*it;
        return nullptr;
    };
    // A reminder's name lives only on its work item, which carries the
    // same title as the notification scheduled with it.
    const std::string prefixed = "push_notification_" + std::string(which);
    const auto& items = work.Items();
    // Work items are searched from the back, and names win over titles. A matching item whose
    // title is no longer pending doesn't end the search; an earlier item may still lead to a
    // reminder.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->eventName == which || it->eventName == prefixed)
            if (const PostedNotification* n = lastWithTitle(it->title)) return n;
    return lastWithTitle(which);
}

bool NotificationService::TapScheduled(std::string_view which) {
    const PostedNotification* found = Find(which);
    if (!found) {
        engine::log::Warning("notifications: no pending reminder matches \"{}\" ({} pending)", which,
                             pending.size());
        return false;
    }
    Tap(*found);
    return true;
}

// Taken by value: bringing the game back cancels the pending list it came from.
void NotificationService::Tap(PostedNotification notification) {
    // Stored before the world is unpaused, so code that runs on resume already finds the new
    // intent.
    lastIntent = NotificationIntent{notification.id, notification.channel, notification};
    file.Append({{"time", world.clock().Time()},
                 {"kind", "tapped"},
                 {"id", notification.id},
                 {"channel", notification.channel},
                 {"title", notification.title},
                 {"text", notification.text}});
    engine::log::Info("notifications: tapped #{} \"{}\"", notification.id, notification.title);
    // A tap from the shade while the game is on screen only hands over the
    // intent; from the background it also brings the game back.
    if (world.Paused()) world.SetPaused(false);
}

std::string_view NotificationPermissionName(NotificationPermission permission) {
    switch (permission) {
        case NotificationPermission::Granted:
            return "granted";
        case NotificationPermission::Refused:
            return "refused";
        case NotificationPermission::Asked:
            return "asked";
    }
    // Reached only for a value outside the enumerators.
    return "asked";
}

std::optional<NotificationPermission> ParseNotificationPermission(std::string_view name) {
    // Comparing against the name function keeps both directions in step, and the match is
    // case-sensitive. A new enumerator must also be added to this list, or its name won't parse.
    for (NotificationPermission p :
         {NotificationPermission::Granted, NotificationPermission::Refused, NotificationPermission::Asked})
        if (NotificationPermissionName(p) == name) return p;
    return std::nullopt;
}

}  // namespace platform
