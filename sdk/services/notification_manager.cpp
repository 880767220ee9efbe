/*
 * Schedules reminders when the app is paused and cancels them when it comes back.
 * createNotiChannel has to run first: it clears OpenGame, without which OnApplicationPause does
 * nothing, and subscribes SendNotiAfterOut to OutGameAction. A pause raises that event, and each
 * entry marked CheckOutGame becomes a platform notification plus a background work item. A resume
 * looks for a tapped notification, then cancels both kinds. The last handled tap is kept in
 * class-wide state, so the same id seen twice in a row raises ResumeGameAction once.
 */
#include "sdk/services/notification_manager.h"

#include <exception>
#include <string_view>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "platform/local_time.h"
#include "platform/services.h"
#include "sdk/ads/app_open_state.h"

namespace Vexlor::Scripts {
namespace {

constexpr std::string_view kFirstRequestKey = "firstReqNoti";

// The unit a reminder's delay is counted in on the phone's calendar; a value
// outside the enumeration counts seconds.
platform::CalendarUnit UnitOf(NotiTimeType type) {
    switch (type) {
        case NotiTimeType::Minutes:
            return platform::CalendarUnit::Minutes;
        case NotiTimeType::Hours:
            return platform::CalendarUnit::Hours;
        case NotiTimeType::Days:
            return platform::CalendarUnit::Days;
        case NotiTimeType::Months:
            return platform::CalendarUnit::Months;
        // Seconds itself lands here too.
        default:
            return platform::CalendarUnit::Seconds;
    }
}

// The enumeration's own name, as the host's scheduler reads it; a value
// outside the enumeration is written as its number and refused there.
std::string TimeTypeName(NotiTimeType type) {
    switch (type) {
        case NotiTimeType::Seconds:
            return "Seconds";
        case NotiTimeType::Minutes:
            return "Minutes";
        case NotiTimeType::Hours:
            return "Hours";
        case NotiTimeType::Days:
            return "Days";
        case NotiTimeType::Months:
            return "Months";
    }
    // Reached only outside the enumeration, since each named case returns: a value of 7 gives "7".
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace

// ---- Events ----------------------------------------------------------------------

int NotificationManager::Event::Add(std::function<void()> handler) {
    // Tokens start at 1 and go up, which leaves 0 free to mean "not subscribed", as
    // sendAfterOutToken uses it.
    const int token = nextToken++;
    handlers.emplace_back(token, std::move(handler));
    return token;
}

void NotificationManager::Event::Remove(int token) {
    // A token that is unknown or already removed matches nothing, so removing twice does no harm.
    std::erase_if(handlers, [token](const auto& h) { return h.first == token; });
}

void NotificationManager::Event::Raise() const {
    // The round runs over a copy, so a handler may change the list. One removed during the round
    // is still called in it, and one added waits for the next.
    const auto copy = handlers;
    for (const auto& [token, handler] : copy) {
        try {
            // Calling an empty std::function throws bad_function_call, which would be logged below
            // as a failed handler.
            if (handler) handler();
        } catch (const std::exception& e) {
            engine::log::Error("NotificationManager: a handler failed: {}", e.what());
        }
    }
}

int NotificationManager::SubscribeOutGame(std::function<void()> handler) {
    return OutGameAction.Add(std::move(handler));
}
void NotificationManager::UnsubscribeOutGame(int token) { OutGameAction.Remove(token); }
int NotificationManager::SubscribeResumeGame(std::function<void()> handler) {
    return ResumeGameAction.Add(std::move(handler));
}
void NotificationManager::UnsubscribeResumeGame(int token) { ResumeGameAction.Remove(token); }

// ---- Life ------------------------------------------------------------------------

void NotificationManager::Awake() {
    Instance = this;
    services = world().GetSubsystem<platform::Services>();
    if (!services)
        engine::log::Error(
            "NotificationManager: this world has no platform services; no reminder is ever posted");
}

void NotificationManager::OnDestroy() {
    // A manager that is no longer the current Instance must not reset state a newer one may be
    // using.
    if (Instance != this) return;
    Instance.Reset();
    // The class-wide state belongs to the run of the live manager; a world
    // made after this one (a restarted game, the next test) starts afresh.
    lastProcessedNotificationId = -1;
    tracking = false;
    OpenGame = true;
}

// ---- Start-up --------------------------------------------------------------------

void NotificationManager::createNotiChannel(const std::string& id) {
    if (!NotiActive) return;
    if (!services) {
        engine::log::Warning("NotificationManager: no platform services; channel \"{}\" is not registered",
                             id);
        return;
    }
    // From here on OnApplicationPause may act on pauses and resumes.
    OpenGame = false;
    RequestAuth();
    // This may raise ResumeGameAction, so its handlers run before the cancelling below: a reminder
    // posted from such a handler is cancelled again at once.
    checkCallback();
    // Whatever the previous absence scheduled is over now.
    cancelAllNoti();
    platform::NotificationChannel channel;
    channel.id = id;
    channel.name = "High Channel";
    channel.description = "Generic notifications";
    channel.importance = 4;
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.lockScreenVisibility = 0;
    services->notifications().RegisterChannel(channel);
    // Once only: a second start-up must not schedule every reminder twice.
    if (sendAfterOutToken == 0) sendAfterOutToken = SubscribeOutGame([this] { SendNotiAfterOut(); });
}

// True once the permission has been asked for, so it is false on the very first run. The marker
// reads 0 until SetFirstOpen writes 1.
bool NotificationManager::firstOpen() const {
    if (engine::KeyValueStore* store = services ? services->store() : nullptr)
        return store->GetInt(kFirstRequestKey, 0) == 1;
    return askedWithoutStore;
}

void NotificationManager::SetFirstOpen() {
    if (engine::KeyValueStore* store = services ? services->store() : nullptr) {
        store->SetInt(kFirstRequestKey, 1);
        return;
    }
    engine::log::Info("NotificationManager: no key-value store; \"{}\" is kept for this run only",
                      kFirstRequestKey);
    askedWithoutStore = true;
}

// The marker is written before the request, and also when the permission is already granted, so
// later starts return at the first line whatever the player answered. services must not be null
// here; createNotiChannel checks it before calling.
void NotificationManager::RequestAuth() {
    if (firstOpen()) return;
    SetFirstOpen();
    if (!SendEvent())
        services->notifications().RequestPermission(platform::NotificationService::kPostPermission);
}

bool NotificationManager::SendEvent() const {
    return services && services->notifications().PermissionGranted();
}

// ---- Leaving and coming back -------------------------------------------------------

void NotificationManager::OnApplicationPause(bool paused) {
    // An app-open ad pauses and resumes the app by itself; before start-up
    // (or without the services) there is no channel to post on.
    if (AppOpenState::isShowingAd || OpenGame || !NotiActive || !SendEvent()) return;
    // Coming back reads the tap before cancelling, in the same order as createNotiChannel. Leaving
    // only raises the event; the scheduling is done by the subscribed SendNotiAfterOut.
    if (!paused) {
        checkCallback();
        cancelAllNoti();
    } else {
        OutGameAction.Raise();
    }
}

// Callers test SendEvent first, which is false without services, so services is not checked again
// here.
int32_t NotificationManager::Post(const NotiDes& entry) {
    const platform::WallTime fireTime =
        platform::AddLocal(services->WallNow(), entry.AddTime, UnitOf(entry.TimeType));
    const int32_t id = services->notifications().Post(entry.Id, entry.Title, entry.Text, fireTime);
    if (DebugEnable)
        engine::log::Error("#22ha Id: {}, Title: {}, Text: {}, Time: {}", id, entry.Title, entry.Text,
                           platform::FormatLocalIso(fireTime));
    return id;
}

void NotificationManager::SendNotiAfterOut() {
    if (!NotiActive || !SendEvent()) return;
    // A copy: a handler further down may change the catalogue.
    const std::vector<NotiDes> entries = notiDesList;
    for (const NotiDes& entry : entries) {
        if (!entry.CheckOutGame) continue;
        Post(entry);
        // The work item gets the raw delay and its unit instead of a finished time: AddTime 2 in
        // Hours is passed as 2 and "Hours". An entry named "daily" is scheduled as
        // "push_notification_daily", while SendNoti uses the bare "push_notification".
        ScheduleFirebaseWork("push_notification_" + entry.NameNoti, entry.Title, "Push", entry.AddTime,
                             entry.TimeType);
    }
}

void NotificationManager::SendNoti(const std::string& Name) {
    if (!NotiActive || !SendEvent()) return;
    for (const NotiDes& entry : notiDesList) {
        if (entry.NameNoti != Name) continue;
        // The first entry with the name wins and later duplicates are not reached; an unknown name
        // posts nothing. The copy keeps both calls below independent of the list.
        const NotiDes found = entry;
        Post(found);
        ScheduleFirebaseWork("push_notification", found.Title, "Push", found.AddTime, found.TimeType);
        return;
    }
}

void NotificationManager::ScheduleFirebaseWork(const std::string& eventName, const std::string& title,
                                               const std::string& description, int64_t delayTime,
                                               NotiTimeType timeType) {
    if (!services) return;
    platform::WorkScheduler& scheduler = services->workScheduler();
    // Handed over before each call, here and in CancelAllWorkers, so the scheduler works with
    // whatever HostActivity returns at that moment.
    scheduler.SetContext(services->HostActivity());
    scheduler.Schedule(eventName, title, description, delayTime, TimeTypeName(timeType));
}

void NotificationManager::CancelAllWorkers() {
    if (!services) return;
    platform::WorkScheduler& scheduler = services->workScheduler();
    scheduler.SetContext(services->HostActivity());
    scheduler.CancelAll();
}

void NotificationManager::cancelAllNoti() {
    // Unlike the sending side this does not test the permission, so createNotiChannel can clear
    // old reminders while it is denied. With NotiActive false it does nothing, so cancel before
    // turning that off.
    if (!NotiActive || !services) return;
    services->notifications().CancelAll();
    CancelAllWorkers();
}

// ---- Taps --------------------------------------------------------------------------

void NotificationManager::checkCallback() {
    if (!NotiActive || !services) return;
    const std::optional<platform::NotificationIntent> intent = services->notifications().LastIntent();
    if (!intent) return;
    // With the start value -1, a tap with id 5 is handled and 5 is stored; the next check that
    // still sees 5 skips this branch.
    if (intent->id != lastProcessedNotificationId) {
        if (DebugEnable) engine::log::Info("New Notification Clicked! ID: {}", intent->id);
        // Stored before the handlers run, so one that calls checkCallback does not handle the same
        // tap as new again.
        lastProcessedNotificationId = intent->id;
        HandleNotificationClick(*intent);
        ResumeGameAction.Raise();
    } else if (tracking) {
        // A tap no reminder matched is reported again at every check that
        // still sees it; the handler raises the flag again.
        tracking = false;
        HandleNotificationClick(*intent);
    }
}

void NotificationManager::HandleNotificationClick(const platform::NotificationIntent& intentData) {
    const std::string& title = intentData.notification.title;
    const std::string& body = intentData.notification.text;
    const NotiDes* match = nullptr;
    // A tap is recognised by its title and text together, because the intent carries no NameNoti.
    // An entry reworded since it was posted no longer matches, and of two entries with equal texts
    // the first is reported. The pointer stays valid because the list is not changed before its
    // last use.
    for (const NotiDes& entry : notiDesList)
        if (entry.Title == title && entry.Text == body) {
            match = &entry;
            break;
        }
    engine::log::Error("#22 Id: {}, Channel: {}, Notification: {}, Title: {}, Description: {}", intentData.id,
                       intentData.channel, intentData.NotificationText(), title, body);

    // Straight to the analytics service: a tap that launched the app is
    // reported even before the services' start-up has finished.
    std::string eventName;
    std::vector<platform::AnalyticsParameter> parameters;
    if (match) {
        eventName = "notification_clicked_" + match->NameNoti;
        parameters = {{"message_title", title}, {"message_description", body}};
    } else {
        tracking = true;
        eventName = "notification_clicked";
        parameters = {{"message_title", title}, {"message_description", std::string("clicked")}};
    }
    engine::log::Warning(eventName);
    services->analytics().LogEvent(eventName, std::move(parameters));
}

}  // namespace Vexlor::Scripts
