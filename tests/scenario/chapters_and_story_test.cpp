// A chapter announced as the player reaches it, and story steps answered
// with the HUD's two buttons, through the whole game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

// Each test scripts timed taps, plays the whole program once per case in a fresh data folder, then
// judges the run by its exit code, its analytics events and the values it stored. The announcement
// tests cover a chapter offered, in the way of other taps, or not yet due. The story tests take
// the right or wrong button from the strokes recorded for a map, so they follow the map's data.
// The chapter tests combine both: they close the announcement, open the chapter list and play from
// there.
constexpr const char* kAnnouncementPlay = "Canvas/NotiChapter/Panel/Play";
constexpr const char* kAnnouncementClose = "Canvas/NotiChapter/Panel/Close";

// Entry `index` of a stored comma list, or -1 when it has none.
int ListEntry(const std::string& list, size_t index) {
    // Steps past one comma per index, then lets stoi stop at the next comma. For "2,0,5" and index
    // 1, start moves to 2 and "0,5" reads as 0.
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        start = list.find(',', start);
        if (start == std::string::npos) return -1;
        ++start;
    }
    // An empty list, or one that ends in a comma just before the wanted entry, has no digits left,
    // and stoi would throw on that.
    if (start >= list.size()) return -1;
    return std::stoi(list.substr(start));
}

// Chapter 0 opens once level 5 is behind the player.
TEST(ChapterAnnouncement, ReachingTheFirstChapterOffersItAndPlayTakesThePlayerIn) {
    TempDir temp;
    Script script;
    const double play = kPlaying;
    script.Tap(play, kAnnouncementPlay);
    script.Quit(play + 0.5);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "6"}, &script);
    ASSERT_TRUE(run.Ok()) << "the announcement shows with its play button: " << run.Describe();

    const auto names = run.EventNames();
    EXPECT_TRUE(InOrder(names, {"PLAY_LEVEL_006", "PLAY_POPUP_CHAPTER_6_LEVEL", "PLAY_CHAPTER_0_1"}))
        << Joined(names);
    auto chapter = run.Event("PLAY_CHAPTER_0_1");
    // Stops here when the event is absent, because the next check dereferences it.
    ASSERT_TRUE(chapter);
    // An event may carry the time of the frame just before the tap, hence the allowance of one
    // frame.
    EXPECT_GE(chapter->time, play - kFrame) << "the chapter starts with the tap";
    const std::string unlocked = run.StoredString("ChapterUnlocked");
    EXPECT_EQ(ListEntry(unlocked, 0), 2) << "chosen from the announcement: \"" << unlocked << "\"";
}

TEST(ChapterAnnouncement, AScriptCannotTapTheLevelThroughIt) {
    // A finger on the replay button lands on the announcement; so does a
    // scripted tap, which fails naming what is in the way.
    TempDir temp;
    Script script;
    script.Tap(kPlaying, "Canvas/HUD/TopBar/Right/Replay");
    // The script needs no Quit: the failed tap ends the run with exit code 1.
    GameRun run = RunGame(temp.Path() / "d", {"--level", "9"}, &script);
    EXPECT_EQ(run.result.exitCode, 1) << run.Describe();
    // The closing quote is left out, so a child of the announcement counts as the cover too.
    EXPECT_NE(run.result.err.find("\"Canvas/HUD/TopBar/Right/Replay\" is covered by \"Canvas/NotiChapter"),
              std::string::npos)
        << run.Describe();
    const auto names = run.EventNames();
    // The one event is the level's own start; a second would mean that the tap had reached the
    // replay button.
    EXPECT_EQ(std::count(names.begin(), names.end(), "PLAY_LEVEL_009"), 1) << "replayed: " << Joined(names);
}

TEST(ChapterAnnouncement, NothingIsAnnouncedBeforeTheChapterOpens) {
    TempDir temp;
    Script script;
    script.Tap(kPlaying, kAnnouncementClose);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "5"}, &script);
    EXPECT_EQ(run.result.exitCode, 1) << "no announcement to close at level 5: " << run.Describe();
    EXPECT_NE(run.result.err.find("is hidden"), std::string::npos) << run.Describe();
    // Not stored at all, or stored as not yet announced.
    EXPECT_LE(ListEntry(run.StoredString("ChapterUnlocked"), 0), 0) << run.StoredString("ChapterUnlocked");
}

TEST(StoryStep, TheRightAnswerWinsAndTheWrongOneLoses) {
    struct Case {
        const char* outcome;  // of the recorded answer
        const char* expected;
        const char* never;
    };
    const Case cases[] = {
        {"win", "WIN_LEVEL_007", "LOSE_LEVEL_007"},
        {"lose", "LOSE_LEVEL_007", "WIN_LEVEL_007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        const int answer = RecordedStrokes(7, c.outcome).at(0).answer;
        // The number becomes part of the button's path below, where only Answer1 and Answer2 are
        // expected.
        ASSERT_TRUE(answer == 1 || answer == 2) << "map 7 records answer " << answer;
        // A new folder per case keeps the winning run's stored progress out of the losing run.
        TempDir temp;
        Script script;
        // A fresh folder at level 7 first announces the chapter opened on the way.
        script.Tap(kPlaying - 0.3, kAnnouncementClose);
        const double tap = kPlaying + 1.0;
        script.Tap(tap, "Canvas/HUD/Bottom/Answers/Answer" + std::to_string(answer));
        // Leaves nine seconds for the outcome to play out and its event to be recorded.
        script.Quit(tap + 9.0);
        GameRun run = RunGame(temp.Path() / "d", {"--level", "7"}, &script);
        ASSERT_TRUE(run.Ok()) << "the answer buttons show: " << run.Describe();

        const auto names = run.EventNames();
        auto result = run.Event(c.expected);
        ASSERT_TRUE(result) << Joined(names);
        EXPECT_GT(result->time, tap);
        EXPECT_EQ(std::count(names.begin(), names.end(), c.never), 0) << Joined(names);
    }
}

constexpr const char* kOpenChapters = "Canvas/HUD/Bottom/Chapter";

std::string ChapterPlay(int index) {
    return "Canvas/Chapter/List/ChapterItem " + std::to_string(index) + "/Unlock/Play";
}

// Past every requirement, so each chapter of the list is open.
constexpr const char* kEveryChapterOpen = "25";

// The taps must keep this order, since the announcement covers the HUD until it is closed.
TEST(ChapterMaps, EachChapterWithItsOwnMapsStartsOnItsFirstStep) {
    struct Case {
        int chapter;
        int firstMap;
        const char* event;
    };
    const Case cases[] = {
        {2, 66, "PLAY_LEVEL_CHRISTMAS_2024_LEVEL_1"},
        {3, 56, "PLAY_CHAPTER_3_1"},
        {4, 61, "PLAY_CHAPTER_4_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        TempDir temp;
        Script script;
        script.Tap(kPlaying, kAnnouncementClose);
        script.Tap(kPlaying + 0.5, kOpenChapters);
        script.Tap(kPlaying + 1.5, ChapterPlay(c.chapter));
        script.Quit(kPlaying + 2.5);
        GameRun run = RunGame(temp.Path() / "d", {"--level", kEveryChapterOpen}, &script);
        ASSERT_TRUE(run.Ok()) << run.Describe();
        EXPECT_TRUE(run.Event(c.event)) << Joined(run.EventNames());
        // The map number moves to the chapter's own range while the level number stays at 25, so
        // the two are checked apart.
        EXPECT_EQ(run.StoredInt("CurrentMap"), c.firstMap);
        EXPECT_EQ(run.StoredInt("CurrentLevel"), 25) << "a chapter leaves the normal level where it was";
    }
}

TEST(ChapterMaps, AWonStoryStepMovesTheChapterOnToItsNextMap) {
    // Map 56 is the first map of chapter 3, so its recorded answer fits the step played here.
    const int answer = RecordedStrokes(56, "win").at(0).answer;
    TempDir temp;
    Script script;
    script.Tap(kPlaying, kAnnouncementClose);
    script.Tap(kPlaying + 0.5, kOpenChapters);
    script.Tap(kPlaying + 1.5, ChapterPlay(3));
    const double tap = kPlaying + 3.0;
    script.Tap(tap, "Canvas/HUD/Bottom/Answers/Answer" + std::to_string(answer));
    // The win popup's button can be tapped only once the win has played out, so this tap waits
    // nine seconds after the answer.
    script.Tap(tap + 9.0, "Canvas/Win/Footer/Next");
    script.Quit(tap + 10.0);
    GameRun run = RunGame(temp.Path() / "d", {"--level", kEveryChapterOpen}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    const auto names = run.EventNames();
    EXPECT_TRUE(InOrder(names, {"PLAY_CHAPTER_3_1", "WIN_CHAPTER_3_LEVEL_1", "PLAY_CHAPTER_3_2"}))
        << Joined(names);
    EXPECT_EQ(run.StoredInt("CurrentMap"), 57) << "the second step plays the chapter's second map";
    // The stored step counts from 0 while the event names count from 1: entry 3 holds 1 when
    // PLAY_CHAPTER_3_2 is playing.
    EXPECT_EQ(ListEntry(run.StoredString("CurrentChapter"), 3), 1) << run.StoredString("CurrentChapter");
}

}  // namespace
}  // namespace rubout::scenario
