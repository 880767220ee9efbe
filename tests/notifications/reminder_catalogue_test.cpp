// The catalogue the progress store builds: what each moment of the game
// puts in it, and what leaving the app then schedules.
#include <algorithm>
#include <set>

#include "tests/notifications/reminder_world.h"

namespace reminders_test {
namespace {

using engine::log::Level;
// Follows the reminder catalogue, the manager's notiDesList, from the game moments that fill it to
// what leaving the app schedules. LoadData adds the come-back pair, PlayLevel replaces the level
// reminder and the stuck hints, and removeNotiAfterWin leaves just a level reminder for the next
// level beside the entries that do not belong to a level. Titles and delays are settled when an
// entry is added, not when the player leaves. Leave then goes through the list in order, so the
// tests can find a reminder by its position.
constexpr int64_t kMinute = 60, kHour = 3600, kDay = 86400;

class ReminderCatalogue : public RemindersTest {};

TEST_F(ReminderCatalogue, LeavingOnLevel12SchedulesTheSevenRemindersInOrder) {
    ReminderWorld run(phone);
    run.pref->LoadData();  // the game start, which plans the come-back pair
    run.PlayLevel(12);
    run.ServicesUp();
    run.Leave();

    struct Expected {
        const char* name;
        const char* title;
        const char* text;
        const char* unit;
        int64_t minSeconds, maxSeconds;
    };
    // Equal bounds mean a fixed delay. The first two hints have a range because their delay is
    // drawn at random when the level loads. The two come-back names begin with a different case,
    // and the work items carry them unchanged.
    const Expected expected[] = {
        {"longTime3Day", "We miss you", "Puzzles are waiting", "Days", 3 * kDay, 3 * kDay},
        {"LongTime5Day", "We miss you", "Puzzles are waiting", "Days", 5 * kDay, 5 * kDay},
        {"LevelNoti", "Level 12 is waiting", "Come back and play", "Minutes", 5 * kMinute, 5 * kMinute},
        {"stuckHint1", "Stuck on 12: the sleepy cat?", "A hint is ready", "Minutes", 5 * kMinute,
         14 * kMinute},
        {"stuckHint2", "Stuck on 12: the sleepy cat?", "A hint is ready", "Hours", 1 * kHour, 3 * kHour},
        {"stuckHint3", "Stuck on 12: the sleepy cat?", "A hint is ready", "Days", 1 * kDay, 1 * kDay},
        {"stuckHint4", "Stuck on 12: the sleepy cat?", "A hint is ready", "Days", 2 * kDay, 2 * kDay},
    };
    const auto& pending = run.Pending();
    const auto& work = run.Work();
    // A shorter list must stop the test here, because the loop indexes both lists up to 6.
    ASSERT_EQ(pending.size(), 7u);
    ASSERT_EQ(work.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(pending[i].channel, "22");
        EXPECT_EQ(pending[i].title, e.title);
        EXPECT_EQ(pending[i].text, e.text);
        EXPECT_GE(run.InSeconds(pending[i]), e.minSeconds);
        EXPECT_LE(run.InSeconds(pending[i]), e.maxSeconds);
        EXPECT_EQ(work[i].eventName, std::string("push_notification_") + e.name);
        EXPECT_EQ(work[i].title, e.title);
        EXPECT_EQ(work[i].description, "Push");
        EXPECT_EQ(work[i].unit, e.unit);
        EXPECT_EQ(work[i].due, pending[i].fireTime) << "the work item comes due with its notification";
    }
}

TEST_F(ReminderCatalogue, AfterAWinOnlyTheNextLevelReminderJoinsTheComeBackPair) {
    ReminderWorld run(phone);
    run.pref->LoadData();
    run.PlayLevel(12);
    run.pref->removeNotiAfterWin();  // before "CurrentLevel" moves on
    EXPECT_EQ(run.Names(), (std::vector<std::string>{"longTime3Day", "LongTime5Day", "LevelNoti"}));

    run.ServicesUp();
    run.Leave();
    ASSERT_EQ(run.Pending().size(), 3u);
    // The next level is worked out as 12 plus one while the store still says 12.
    EXPECT_EQ(run.Pending()[2].title, "Level 13 is waiting");
    EXPECT_EQ(run.InSeconds(run.Pending()[2]), 5 * kMinute);
}

TEST_F(ReminderCatalogue, EveryLevelLoadReplacesTheLevelRemindersAndKeepsTheRest) {
    ReminderWorld run(phone);
    run.pref->LoadData();
    // An entry the progress store did not add, which stands for whatever the manager held
    // beforehand.
    run.manager->notiDesList.emplace_back("presetNews", "22", "News", "Something new", NotiTimeType::Hours, 6,
                                          false);
    run.PlayLevel(12);
    run.PlayLevel(13);
    run.pref->removeNotiAfterWin();
    run.PlayLevel(14);
    // Level entries are removed and added again at the end, so the preset one stays behind the
    // come-back pair. Three loads without the removal would leave more than these eight.
    EXPECT_EQ(run.Names(),
              (std::vector<std::string>{"longTime3Day", "LongTime5Day", "presetNews", "LevelNoti",
                                        "stuckHint1", "stuckHint2", "stuckHint3", "stuckHint4"}));
    EXPECT_EQ(run.manager->notiDesList[3].Title, "Level 14 is waiting");
}

TEST_F(ReminderCatalogue, TheLevelTitleComesFromTheTableOfTheControllersMode) {
    struct Case {
        bool hook;
        int map;
        bool chapter;
        const char* title;
    };
    // The number in the title is the current level, 3 in every row, while the map and mode only
    // choose the text. Map 7 has an entry in both tables, which is why the first two rows differ.
    const Case cases[] = {
        {true, 7, false, "Stuck on 3: the sleepy cat?"},
        {true, 7, true, "Stuck on 3: the haunted house?"},
        {true, 99, false, "Stuck on 3: 99?"},  // no text for the map: its key shows
        {false, 0, false, "Stuck on 3: 0?"},   // no level controller has said anything
    };
    for (const Case& c : cases) {
        ReminderWorld run(phone);
        if (c.hook) {
            run.PlayLevel(3, c.map, c.chapter);
        } else {
            // Fills the catalogue directly, without a level controller, so the map stays at 0.
            run.pref->SetCurrentLevel(3);
            run.pref->SetNotiDes();
        }
        const auto& list = run.manager->notiDesList;
        auto hint = std::find_if(list.begin(), list.end(),
                                 [](const NotiDes& d) { return d.NameNoti == "stuckHint1"; });
        ASSERT_NE(hint, list.end());
        EXPECT_EQ(hint->Title, c.title);
    }
}

TEST_F(ReminderCatalogue, StuckDelaysAreDrawnAtLevelLoadWithinTheirBounds) {
    ReminderWorld run(phone);
    std::set<int> minutes, hours;
    // If the ten minute values are equally likely, the chance that 400 draws miss a given one is
    // 0.9 to the power of 400, far below one in a billion. Each load replaces the hints, so the
    // list does not grow.
    for (int i = 0; i < 400; ++i) {
        run.PlayLevel(12);
        for (const NotiDes& d : run.manager->notiDesList) {
            if (d.NameNoti == "stuckHint1") minutes.insert(d.AddTime);
            if (d.NameNoti == "stuckHint2") hours.insert(d.AddTime);
        }
    }
    EXPECT_EQ(*minutes.begin(), 5);
    EXPECT_EQ(*minutes.rbegin(), 14);
    // Both bounds can be drawn: 5 to 14 makes ten values, so this count also rules out gaps.
    EXPECT_EQ(minutes.size(), 10u);
    EXPECT_EQ(hours, (std::set<int>{1, 2, 3}));

    // Leaving twice from the same load uses the same draw.
    run.ServicesUp();
    run.Leave();
    const auto first = run.Pending()[3].fireTime - run.services->WallNow();
    run.Return();
    run.Leave();
    EXPECT_EQ(run.Pending()[3].fireTime - run.services->WallNow(), first);
}

TEST_F(ReminderCatalogue, TheSceneReferenceWinsOverTheInstanceAndNoManagerIsOnlyAWarning) {
    ReminderWorld run(phone);
    // Creating a second manager moves Instance away from run.manager, so the two ways of finding
    // one now disagree.
    NotificationManager* other = run.world->CreateObject("Other")->AddComponent<NotificationManager>();
    ASSERT_EQ(NotificationManager::Instance.Get(), other) << "the last one created is the instance";
    run.pref->notificationManager = run.manager;
    run.PlayLevel(12);
    // The level reminder and four hints; the come-back pair is missing because LoadData was not
    // called.
    EXPECT_EQ(run.manager->notiDesList.size(), 5u);
    EXPECT_TRUE(other->notiDesList.empty());

    // Both ways to a manager have to go, the scene reference and the instance. The frame run after
    // the Destroy calls lets the removal take effect, and run.manager must not be used from here
    // on.
    run.pref->notificationManager = nullptr;
    run.world->Destroy(&run.manager->gameObject());
    run.world->Destroy(&other->gameObject());
    run.world->Frame();
    run.PlayLevel(13);
    run.pref->removeNotiAfterWin();
    run.pref->SetMissNoti();
    size_t warned = 0;
    for (const auto& line : capture.Lines())
        warned +=
            line.level == Level::Warning && line.text.find("no notification manager") != std::string::npos;
    // One warning for each of the three calls above. While a manager existed there was none, so
    // the lines from earlier in the test add nothing.
    EXPECT_EQ(warned, 3u);
}

}  // namespace
}  // namespace reminders_test
