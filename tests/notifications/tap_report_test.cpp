// A tapped reminder brings the player back: which taps are reported, how
// often, and with what.
#include "tests/notifications/reminder_world.h"

namespace reminders_test {
namespace {

using engine::log::Level;

// Shared starting point for the taps made while the game is away. The seven are the come-back
// pair, the level reminder and four stuck hints, in that order, so positions run 0 to 6 and ids 1
// to 7.
class TapReport : public RemindersTest {
  protected:
    // Away from level 12 with the seven reminders pending.
    void LeaveFromLevel12(ReminderWorld& run) {
        // The catalogue is filled before the channel comes up, and pausing the world comes last,
        // because leaving is what puts the entries on the phone.
        run.pref->LoadData();
        run.PlayLevel(12);
        run.ServicesUp();
        run.Leave();
        // A failed ASSERT in a helper ends only the helper, not the test that called it, so the
        // calling test still runs on after a wrong count.
        ASSERT_EQ(run.Pending().size(), 7u);
    }
};

TEST_F(TapReport, AMatchedTapIsReportedOnceWithItsTitleAndBody) {
    ReminderWorld run(phone);
    int resumed = 0;
    run.manager->SubscribeResumeGame([&] { ++resumed; });
    LeaveFromLevel12(run);

    // Here the reminder is picked by its catalogue name; other tests pick by title or by position
    // in the pending list.
    ASSERT_TRUE(run.services->notifications().TapScheduled("LevelNoti"));
    EXPECT_FALSE(run.world->Paused()) << "the tap brings the game back";
    const auto events = run.Events("notification_clicked");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "notification_clicked_LevelNoti");
    // The X of the stored title has become the current level, 12, and the parameters are compared
    // in order, title before description.
    EXPECT_EQ(Parameters(events[0]), (std::vector<std::string>{"message_title=Level 12 is waiting",
                                                               "message_description=Come back and play"}));
    // Id 3 follows from the order of posting: the come-back pair took 1 and 2.
    EXPECT_TRUE(capture.HasFragment(
        Level::Error, "#22 Id: 3, Channel: 22, Notification: {\"title\":\"Level 12 is waiting\""));
    EXPECT_TRUE(
        capture.HasFragment(Level::Error, ", Title: Level 12 is waiting, Description: Come back and play"));
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(run.Pending().empty()) << "coming back cancels the rest";

    // The phone keeps handing over the same intent; it was reported.
    run.Leave();
    run.Return();
    run.manager->checkCallback();
    EXPECT_EQ(run.Events("notification_clicked").size(), 1u);
    EXPECT_EQ(resumed, 1);
}

// With no catalogue entry to name, the event keeps its bare name and the description is the fixed
// word "clicked" instead of the reminder's own body.
TEST_F(TapReport, ATapNoEntryMatchesIsReportedAgainAtEveryLaterCheck) {
    ReminderWorld run(phone);
    int resumed = 0;
    run.manager->SubscribeResumeGame([&] { ++resumed; });
    LeaveFromLevel12(run);
    // A reminder whose texts the catalogue no longer holds.
    run.services->notifications().Post("22", "Old news", "From an older version", run.services->WallNow());

    ASSERT_TRUE(run.services->notifications().TapScheduled("Old news"));
    run.Leave();
    run.Return();
    run.manager->checkCallback();
    const auto events = run.Events("notification_clicked");
    // One report each for the tap itself, the return after leaving again, and the direct
    // checkCallback.
    ASSERT_EQ(events.size(), 3u);
    for (const auto& e : events) {
        EXPECT_EQ(e.name, "notification_clicked");
        EXPECT_EQ(Parameters(e),
                  (std::vector<std::string>{"message_title=Old news", "message_description=clicked"}));
    }
    EXPECT_EQ(resumed, 1) << "only a new tap resumes the game";
}

TEST_F(TapReport, ATapThatLaunchedTheAppIsReportedWhenTheServicesComeUp) {
    ReminderWorld run(phone, {.debug = true});
    run.pref->LoadData();
    // Left over from the last run: the channel exists and a reminder is shown.
    platform::NotificationService& phoneService = run.services->notifications();
    // Set up by hand because ServicesUp has not run yet. The tap below therefore happens first,
    // and its intent has to wait on the phone until the manager looks for it.
    phoneService.RegisterChannel({.id = "22", .name = "High Channel"});
    const int32_t id = phoneService.Post("22", "We miss you", "Puzzles are waiting", run.services->WallNow());
    ASSERT_TRUE(phoneService.TapScheduled("0"));
    EXPECT_TRUE(run.Events("notification_clicked").empty()) << "nothing listens before start-up";

    run.ServicesUp();
    const auto events = run.Events("notification_clicked");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "notification_clicked_longTime3Day")
        << "the first entry with that title and body";
    EXPECT_TRUE(capture.Has(Level::Info, "New Notification Clicked! ID: " + std::to_string(id)));
    // This id is a static member, shared by all managers in the process rather than belonging to
    // this run's world.
    EXPECT_EQ(NotificationManager::lastProcessedNotificationId, id);
}

TEST_F(TapReport, ATapThatMatchesNothingPendingFailsTheStep) {
    ReminderWorld run(phone);
    LeaveFromLevel12(run);
    platform::NotificationService& phoneService = run.services->notifications();
    EXPECT_FALSE(phoneService.TapScheduled("stuckHint9"));
    // Positions count from zero, so with seven pending the last is 6 and "7" is one past the end.
    EXPECT_FALSE(phoneService.TapScheduled("7"));
    EXPECT_FALSE(phoneService.TapScheduled(""));
    EXPECT_TRUE(run.world->Paused());
    EXPECT_FALSE(phoneService.LastIntent());
    EXPECT_TRUE(capture.HasFragment(Level::Warning, "no pending reminder matches \"stuckHint9\""));

    // The last of the seven; the four stuck hints share title and body, so
    // the tap is told apart no further than the first of them.
    ASSERT_TRUE(phoneService.TapScheduled("6"));
    // Position 6 holds id 7, since ids start at 1. The id identifies the fourth stuck hint
    // exactly, while the event name below comes from matching texts.
    EXPECT_EQ(phoneService.LastIntent()->id, 7);
    EXPECT_EQ(run.Events("notification_clicked")[0].name, "notification_clicked_stuckHint1");
}

TEST_F(TapReport, SwitchedOffRemindersReportNothing) {
    ReminderWorld run(phone, {.notiActive = false});
    platform::NotificationService& phoneService = run.services->notifications();
    phoneService.RegisterChannel({.id = "22"});
    phoneService.Post("22", "We miss you", "Puzzles are waiting", run.services->WallNow());
    // The phone still accepts the tap with reminders switched off; the switch acts in the manager,
    // which leaves the waiting intent unreported both at start-up and at a direct check.
    ASSERT_TRUE(phoneService.TapScheduled("0"));
    run.ServicesUp();
    run.manager->checkCallback();
    EXPECT_TRUE(run.Events("notification_clicked").empty());
    // The channel was registered above without a description, so finding it unchanged shows that
    // ServicesUp did not register over it.
    EXPECT_EQ(phoneService.FindChannel("22")->description, "") << "nothing registered either";
}

}  // namespace
}  // namespace reminders_test
