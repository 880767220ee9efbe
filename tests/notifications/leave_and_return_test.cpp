// Start-up of the notification side, and what leaving and coming back to
// the app do with the reminders and the host's work items.
#include <fstream>

#include "sdk/ads/app_open_state.h"
#include "sdk/services/firebase_manager.h"
#include "tests/notifications/reminder_world.h"
#include "tests/platform/test_world.h"

namespace reminders_test {
namespace {

using engine::log::Level;
using platform::NotificationPermission;

// Takes a simulated phone through start-up, leaving and returning, and checks which notifications
// and host work items are left at each step. A ReminderWorld is one run of the app on an
// Installation, whose store and data folder outlast that run. The catalogue is filled by LoadData
// and PlayLevel, ServicesUp opens the way for scheduling, Leave turns entries into reminders and
// work items, and Return takes them back. Leaving before the services are up schedules nothing.
class LeaveAndReturn : public RemindersTest {};

TEST_F(LeaveAndReturn, NothingIsScheduledWhileAnyGateIsClosed) {
    struct Case {
        const char* name;
        RunSettings settings;
        bool servicesUp;
        bool appOpenAd;
    };
    // Each row closes one gate and leaves the others open, so an empty result can be put down to
    // that gate alone. The first row, for instance, has default settings and running services, and
    // only the ad flag stands in the way.
    const Case cases[] = {
        {"an app-open ad is on screen", {}, true, true},
        {"the services never came up", {}, false, false},
        {"reminders are switched off", {.notiActive = false}, true, false},
        {"the player refused the permission", {.permission = NotificationPermission::Refused}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store remembers that the permission was asked for, so each case gets an installation
        // of its own.
        Installation fresh;
        ReminderWorld run(fresh, c.settings);
        run.pref->LoadData();
        run.PlayLevel(12);
        if (c.servicesUp) run.ServicesUp();
        // This flag is static and outlives the run. Left set, it would hold back the reminders of
        // every later case and hide whether their own gates work.
        Vexlor::Scripts::AppOpenState::isShowingAd = c.appOpenAd;
        run.Leave();
        Vexlor::Scripts::AppOpenState::isShowingAd = false;
        EXPECT_TRUE(run.Pending().empty());
        EXPECT_TRUE(run.Work().empty());
    }
}

TEST_F(LeaveAndReturn, ComingBackCancelsEveryReminderAndWorkItemAndTheNextAbsencePlansAfresh) {
    ReminderWorld run(phone);
    run.pref->LoadData();
    run.PlayLevel(12);
    run.ServicesUp();
    run.ServicesUp();  // a second start-up must not plan every reminder twice
    run.Leave();
    // Two come-back reminders from LoadData, and five from PlayLevel(12): the level reminder and
    // four stuck hints.
    ASSERT_EQ(run.Pending().size(), 7u);
    run.Return();
    EXPECT_TRUE(run.Pending().empty());
    EXPECT_TRUE(run.Work().empty());
    // Returning clears what was scheduled but not the catalogue, so a second absence gets its
    // seven without another level load.
    run.Leave();
    EXPECT_EQ(run.Pending().size(), 7u);
    EXPECT_EQ(run.Work().size(), 7u);

    // The file is a history with one JSON object per line, so cancelled reminders still count here
    // although Pending() has dropped them.
    std::ifstream file(phone.data.Path() / "notifications.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
    auto count = [&](const char* kind) {
        return std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l["kind"] == kind; });
    };
    // Two start-ups give two channel lines, and two absences of seven give fourteen of each
    // scheduled kind. A cancellation is one line however many reminders it removes.
    EXPECT_EQ(count("channel"), 2);
    EXPECT_EQ(count("scheduled"), 14);
    EXPECT_EQ(count("work_scheduled"), 14);
    EXPECT_EQ(count("cancelled"), 3) << "twice at start-up, once on return";
    EXPECT_EQ(count("work_cancelled"), 3);
    const auto first =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l["kind"] == "scheduled"; });
    EXPECT_EQ((*first)["title"], "We miss you");
    // Three days of 86400 s before this time is 2025-01-10 at 09:00, the moment of the first
    // leave.
    EXPECT_EQ((*first)["fireTime"], "2025-01-13T09:00:00");
    EXPECT_EQ((*first)["inSeconds"], 3 * 86400);
}

TEST_F(LeaveAndReturn, ThePermissionIsAskedForOncePerInstallation) {
    {
        ReminderWorld first(phone, {.permission = NotificationPermission::Asked});
        first.ServicesUp();
        EXPECT_EQ(first.services->notifications().PermissionRequests(), 1);
        EXPECT_EQ(phone.store->GetInt("firstReqNoti"), 1);
        first.pref->LoadData();
        first.Leave();
        // Only the come-back pair, since no level was played in this run.
        EXPECT_EQ(first.Pending().size(), 2u) << "granted when asked";
    }
    {
        // Same phone, so the store still holds "firstReqNoti" at 1, although the settings put the
        // permission back to Asked.
        ReminderWorld second(phone, {.permission = NotificationPermission::Asked});
        second.ServicesUp();
        EXPECT_EQ(second.services->notifications().PermissionRequests(), 0);
    }
    {
        Installation other;
        ReminderWorld alreadyAllowed(other, {.permission = NotificationPermission::Granted});
        alreadyAllowed.ServicesUp();
        EXPECT_EQ(alreadyAllowed.services->notifications().PermissionRequests(), 0)
            << "a granted permission is not asked for";
        // The mark is written even when no request was needed.
        EXPECT_EQ(other.store->GetInt("firstReqNoti"), 1);
    }
}

TEST_F(LeaveAndReturn, ARefusedPermissionIsAskedOnceAndThenNothingIsEverScheduled) {
    ReminderWorld run(phone, {.permission = NotificationPermission::Refused});
    run.pref->LoadData();
    run.ServicesUp();
    EXPECT_EQ(run.services->notifications().PermissionRequests(), 1);
    run.manager->SendNoti("longTime3Day");
    run.Leave();
    run.Return();
    EXPECT_TRUE(run.Pending().empty());
    EXPECT_TRUE(run.Work().empty());
}

TEST_F(LeaveAndReturn, TheServicesStartUpRegistersChannel22) {
    for (auto status : {platform::DependencyStatus::Available, platform::DependencyStatus::Missing}) {
        Installation fresh;
        ReminderWorld run(fresh);
        run.world->CreateObject("Firebase")->AddComponent<Vexlor::Scripts::FirebaseManager>();
        run.services->dependencies().SetStatus(status);
        // The start-up gets thirty frames to finish. Without them the missing channel in the
        // second case would prove nothing.
        testing_support::RunFrames(*run.world, 30);
        const platform::NotificationChannel* channel = run.services->notifications().FindChannel("22");
        // The Available case ran first and left the static OpenGame false, so finding it true here
        // shows that it was set again since.
        if (status != platform::DependencyStatus::Available) {
            EXPECT_EQ(channel, nullptr);
            EXPECT_TRUE(NotificationManager::OpenGame) << "leaving and returning stay without effect";
            continue;
        }
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->name, "High Channel");
        EXPECT_EQ(channel->description, "Generic notifications");
        EXPECT_EQ(channel->importance, 4);
        EXPECT_EQ(channel->group, "");
        EXPECT_FALSE(channel->canBypassDnd || channel->canShowBadge || channel->enableLights ||
                     channel->enableVibration);
        EXPECT_TRUE(channel->vibrationPattern.empty());
        EXPECT_EQ(channel->lockScreenVisibility, 0);
        EXPECT_FALSE(NotificationManager::OpenGame);
    }
}

TEST_F(LeaveAndReturn, DebugEnableLogsEachScheduledReminder) {
    for (bool debug : {true, false}) {
        Installation fresh;
        ReminderWorld run(fresh, {.debug = debug});
        run.pref->LoadData();
        run.ServicesUp();
        // Capturing starts after the start-up, so only lines logged by Leave are looked at.
        engine::log::Capture lines;
        run.Leave();
        // The flag itself is the expected value: the line must be there with debug on and absent
        // with it off. Ids count from 1 in catalogue order.
        EXPECT_EQ(
            lines.Has(
                Level::Error,
                "#22ha Id: 1, Title: We miss you, Text: Puzzles are waiting, Time: 2025-01-13T09:00:00"),
            debug);
        EXPECT_EQ(lines.HasFragment(Level::Error, "#22ha Id: 2,"), debug);
    }
}

TEST_F(LeaveAndReturn, SendNotiSchedulesOneEntryByNameWhateverItsLeaveMark) {
    ReminderWorld run(phone);
    run.manager->notiDesList.emplace_back("promo", "22", "Try the new chapter", "It is out",
                                          NotiTimeType::Hours, 6, false);
    // Same name as the entry before it. SendNoti takes the first match, so the result must be six
    // hours and not one.
    run.manager->notiDesList.emplace_back("promo", "22", "A second promo", "Never sent", NotiTimeType::Hours,
                                          1, false);
    run.ServicesUp();
    run.manager->SendNoti("promo");
    run.manager->SendNoti("nothing by that name");
    ASSERT_EQ(run.Pending().size(), 1u);
    EXPECT_EQ(run.Pending()[0].title, "Try the new chapter");
    EXPECT_EQ(run.InSeconds(run.Pending()[0]), 6 * 3600);
    ASSERT_EQ(run.Work().size(), 1u);
    // A direct send uses the bare event name, while reminders scheduled on leaving add the entry's
    // name to it.
    EXPECT_EQ(run.Work()[0].eventName, "push_notification");
    run.Leave();
    EXPECT_EQ(run.Pending().size(), 1u) << "entries not marked for leaving stay out";
}

}  // namespace
}  // namespace reminders_test
