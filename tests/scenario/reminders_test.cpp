// Reminder notifications through the whole game: what leaving the app on a
// level schedules, what coming back cancels, a tapped reminder reported to
// analytics, and the single next-level reminder after a win.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

using Line = nlohmann::ordered_json;

// Drives the game through scripted leaves and returns, then checks the notification records it
// wrote against tables of expected reminders. Each reminder leaves two records, the posted
// notification and its work item, which ScheduledFrom joins by position and ExpectReminders
// compares with a table, row by row. The tests cut the records by time, starting one frame before
// the scripted moment, so what was written earlier in the run stays out. Order matters throughout:
// in the tables, in the pairing and in the lists of what was cancelled.
constexpr const char* kCloseAnnouncement = "Canvas/NotiChapter/Panel/Close";
constexpr const char* kWorkPrefix = "push_notification_";

// One row of a table: the name without its work prefix, and a delay range that includes both ends.
// Equal ends mean a fixed delay; stuckHint1, with 5 and 14, may fall on any whole minute between
// them.
struct Expected {
    const char* name;
    const char* unit;
    int least, most;  // the delay, in `unit`
};

// What leaving the app on a level that is being played schedules, in order.
const Expected kLeavingWhilePlaying[] = {
    {"longTime3Day", "Days", 3, 3},   {"LongTime5Day", "Days", 5, 5}, {"LevelNoti", "Minutes", 5, 5},
    {"stuckHint1", "Minutes", 5, 14}, {"stuckHint2", "Hours", 1, 3},  {"stuckHint3", "Days", 1, 1},
    {"stuckHint4", "Days", 2, 2},
};
// ... and after the level is won, before the next one loads.
const Expected kLeavingAfterAWin[] = {
    {"longTime3Day", "Days", 3, 3},
    {"LongTime5Day", "Days", 5, 5},
    {"LevelNoti", "Minutes", 5, 5},
};

int64_t UnitSeconds(const std::string& unit) {
    if (unit == "Minutes") return 60;
    if (unit == "Hours") return 3600;
    if (unit == "Days") return 86400;
    // The failure is recorded but does not stop the test; the 0 returned then makes a delay check
    // with a nonzero inSeconds fail as well.
    ADD_FAILURE() << "unexpected unit " << unit;
    return 0;
}

// Keeps the order of the records, which the pairing by position relies on. A record without a time
// counts as time 0, so it passes with the default start and drops out with any later one.
std::vector<Line> OfKind(const std::vector<Line>& lines, const std::string& kind, double from = 0) {
    std::vector<Line> out;
    for (const auto& line : lines)
        if (line.value("kind", "") == kind && line.value("time", 0.0) >= from) out.push_back(line);
    return out;
}

// A reminder posted with its work item, as one leave of the app produced them.
struct Reminder {
    Line posted, work;
    std::string Name() const {
        // "push_notification_LevelNoti" becomes "LevelNoti". A name without the prefix is kept
        // behind a question mark, so it matches no table row yet still shows in the failure
        // message.
        const std::string name = work.value("name", "");
        return name.starts_with(kWorkPrefix) ? name.substr(std::string(kWorkPrefix).size()) : "?" + name;
    }
    std::string Title() const { return posted.value("title", ""); }
};

std::vector<Reminder> ScheduledFrom(const GameRun& run, double from) {
    const auto lines = run.NotificationLines();
    const auto posted = OfKind(lines, "scheduled", from), work = OfKind(lines, "work_scheduled", from);
    EXPECT_EQ(posted.size(), work.size()) << "each reminder comes with its work item";
    std::vector<Reminder> reminders;
    // The count check above does not stop the function, so the loop ends at the shorter list; a
    // record without a partner is left out rather than read past the end.
    for (size_t i = 0; i < std::min(posted.size(), work.size()); ++i)
        reminders.push_back({posted[i], work[i]});
    return reminders;
}

// N comes from the size of the table passed in, so a table can grow without a count to update. The
// fatal check on the size leaves just this function, not the test that called it.
template <size_t N>
void ExpectReminders(const std::vector<Reminder>& got, const Expected (&expected)[N]) {
    std::string names;
    for (const auto& r : got) names += r.Name() + " ";
    ASSERT_EQ(got.size(), N) << names;
    for (size_t i = 0; i < N; ++i) {
        const Expected& e = expected[i];
        const Reminder& r = got[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(r.Name(), e.name) << names;
        EXPECT_EQ(r.posted.value("channel", ""), "22");
        EXPECT_EQ(r.work.value("title", ""), r.Title()) << "the work item carries the reminder's title";
        EXPECT_EQ(r.work.value("unit", ""), e.unit);
        // A missing delay reads as -1, which falls below the least of every row and so fails.
        const int64_t delay = r.work.value("delay", int64_t{-1});
        EXPECT_GE(delay, e.least);
        EXPECT_LE(delay, e.most);
        // The delay may vary within its range, so the expected time is worked out from the delay
        // actually recorded: stuckHint2 with a delay of 2 hours must fire in 7200 seconds.
        EXPECT_EQ(r.posted.value("inSeconds", int64_t{-1}), delay * UnitSeconds(e.unit))
            << "the notification fires when its work item is due";
    }
}

TEST(Reminders, LeavingALevelSchedulesTheCatalogueAndComingBackCancelsIt) {
    TempDir temp;
    Script script;
    const double leave = kPlaying, back = kPlaying + 1.0;
    script.Background(leave, true);
    script.Background(back, false);
    script.Quit(back + 0.5);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "12"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    const std::vector<Reminder> reminders = ScheduledFrom(run, leave - kFrame);
    ExpectReminders(reminders, kLeavingWhilePlaying);
    for (const auto& r : reminders) {
        if (r.Name() == "LevelNoti" || r.Name().starts_with("stuckHint")) {
            EXPECT_NE(r.Title().find("12"), std::string::npos)
                << r.Name() << " names the level: " << r.Title();
            EXPECT_EQ(r.Title().find('X'), std::string::npos) << r.Name() << ": " << r.Title();
        }
    }

    // Coming back cancels every notification and every work item just scheduled.
    const auto lines = run.NotificationLines();
    // A return writes a single record of each kind, holding the full list, so the ids and names
    // below are compared as whole lists in the order of scheduling.
    const auto cancelled = OfKind(lines, "cancelled", back - kFrame);
    const auto workCancelled = OfKind(lines, "work_cancelled", back - kFrame);
    ASSERT_EQ(cancelled.size(), 1u);
    ASSERT_EQ(workCancelled.size(), 1u);
    std::vector<int> ids;
    std::vector<std::string> workNames;
    for (const auto& r : reminders) {
        ids.push_back(r.posted.value("id", -1));
        workNames.push_back(r.work.value("name", ""));
    }
    EXPECT_EQ(cancelled[0]["ids"].get<std::vector<int>>(), ids);
    EXPECT_EQ(workCancelled[0]["names"].get<std::vector<std::string>>(), workNames);
}

TEST(Reminders, NothingIsScheduledWhenThePlayerRefusedNotifications) {
    TempDir temp;
    Script script;
    script.Background(kPlaying, true);
    script.Background(kPlaying + 1.0, false);
    GameRun run =
        RunGame(temp.Path() / "d", {"--level", "12", "--notification-permission", "refused"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const auto lines = run.NotificationLines();
    ASSERT_FALSE(OfKind(lines, "permission_requested").empty()) << "the game asked";
    // The default is true, so a record that lacks the field fails instead of passing for a
    // refusal.
    EXPECT_FALSE(OfKind(lines, "permission_requested")[0].value("granted", true));
    EXPECT_TRUE(OfKind(lines, "scheduled").empty());
    EXPECT_TRUE(OfKind(lines, "work_scheduled").empty());
}

TEST(Reminders, TappingTheLevelReminderIsReportedWithItsTitleAndText) {
    TempDir temp;
    Script script;
    script.Background(kPlaying, true);
    const double tap = kPlaying + 1.0;
    script.Notification(tap, "LevelNoti");
    script.Quit(tap + 0.5);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "12"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    // Starts as a JSON null, so the check after the loop can tell that no such reminder was found.
    Line levelNoti;
    for (const auto& r : ScheduledFrom(run, kPlaying - kFrame))
        if (r.Name() == "LevelNoti") levelNoti = r.posted;
    ASSERT_FALSE(levelNoti.is_null()) << "LevelNoti was scheduled";

    auto clicked = run.Event("notification_clicked_LevelNoti");
    ASSERT_TRUE(clicked) << run.Describe();
    EXPECT_NEAR(clicked->time, tap, 2 * kFrame);
    ASSERT_EQ(clicked->parameters.size(), 2u) << clicked->parameters.dump();
    // The iterator walks the parameters in their stored order, and the title must come before the
    // description; sorting by key would put them the other way round.
    auto parameter = clicked->parameters.begin();
    EXPECT_EQ(parameter.key(), "message_title");
    EXPECT_EQ(parameter.value(), levelNoti["title"]);
    ++parameter;
    EXPECT_EQ(parameter.key(), "message_description");
    EXPECT_EQ(parameter.value(), levelNoti["text"]);
    // The tap brought the app back: what was scheduled is cancelled.
    EXPECT_FALSE(OfKind(run.NotificationLines(), "cancelled", tap - kFrame).empty());
}

TEST(Reminders, AfterAWinOnlyTheNextLevelIsRemindedOf) {
    TempDir temp;
    // Level 12 plays map 14, a story step; a fresh folder there first
    // announces the chapter that opened on the way.
    const int map = 14;
    // The recording of a story step holds the number of the answer rather than a line to draw; 1
    // or 2 picks the button Answer1 or Answer2.
    const int answer = RecordedStrokes(map, "win").at(0).answer;
    ASSERT_TRUE(answer == 1 || answer == 2);
    Script script;
    script.Tap(kPlaying - 0.3, kCloseAnnouncement);
    script.Tap(kPlaying + 1.0, "Canvas/HUD/Bottom/Answers/Answer" + std::to_string(answer));
    // Well after the story answer is played out and the win declared.
    const double leave = kPlaying + 10.0;
    script.Background(leave, true);
    script.Quit(leave + 0.5);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "12"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    // The single zero in front suits a map number of two digits: 14 gives PLAY_MAP_014.
    ASSERT_TRUE(run.Event("PLAY_MAP_0" + std::to_string(map)))
        << "the level table changed: " << run.Describe();
    auto win = run.Event("WIN_LEVEL_012");
    ASSERT_TRUE(win) << run.Describe();
    // A win after the leave would mean that the level was still being played, and the stuckHint
    // reminders would be expected too.
    ASSERT_LT(win->time, leave) << "the script leaves the app too early";
    EXPECT_FALSE(run.Event("PLAY_LEVEL_013")) << "the next level has not loaded yet";

    const std::vector<Reminder> reminders = ScheduledFrom(run, leave - kFrame);
    ExpectReminders(reminders, kLeavingAfterAWin);
    // A wrong count has already been reported, but the test goes on after it, so the size is
    // checked again before index 2, the LevelNoti row, is read. Its title must name level 13, the
    // next one, and not the 12 just won.
    if (reminders.size() == 3) {
        EXPECT_NE(reminders[2].Title().find("13"), std::string::npos) << reminders[2].Title();
        EXPECT_EQ(reminders[2].Title().find("12"), std::string::npos) << reminders[2].Title();
    }
}

}  // namespace
}  // namespace rubout::scenario
