// The end-of-level handover: events before progress, the win popup, chapter
// completion and its reward, the rating prompt and where NextLevel leads.
#include <climits>

#include "tests/ui/ui_test_support.h"

namespace ui_test {
namespace {

// Ends levels through Win() and Lose() and checks the handover that follows: events, the stored
// level, the popups and the map that loads next. Chapter tests set the step counter first, because
// completion is judged by it. The NextLevel table sets the flags a win would leave and calls
// NextLevel alone. The rating tests repeat win and next and count log lines, and the ad tests hold
// a fake ad open until CloseAll, so that the order of ad, popup and next map can be seen.
class EndGameTest : public UiTest {};

TEST_F(EndGameTest, NormalWinSendsItsEventsBeforeTheLevelAdvances) {
    BuildAndStart({.currentLevel = 7});
    ASSERT_EQ(PlayedMap(), 7);
    ui->playing = false;  // as the end-of-level sequence leaves it
    Win();

    EXPECT_EQ(pref->CurrentLevel(), 8);
    // The level just won is kept apart from the stored one, which already reads 8.
    EXPECT_EQ(ui->winLevel, 7);
    // Both events carry 007. Had they been built after the level advanced, they would read 008.
    EXPECT_GE(SentAt("WIN_LEVEL_007"), 0);
    EXPECT_GE(SentAt("WIN_MAP_007"), 0);
    // The popup names the level just won, not the stored one.
    ASSERT_TRUE(Shown(&win->gameObject()));
    EXPECT_EQ(win->level->text, "Level 7");
    EXPECT_FALSE(Shown(hud->level));
    EXPECT_FALSE(Shown(hud->btnLose));
}

TEST_F(EndGameTest, AWinAtTheLastLevelCountedStaysThere) {
    BuildAndStart({.currentLevel = 7});
    kvStore->SetInt("CurrentLevel", INT_MAX);  // as an older build or a hand edit may leave it
    ui->playing = false;
    Win();
    EXPECT_EQ(pref->CurrentLevel(), PrefManager::kMaxCount);
    // The first win brings INT_MAX down to the limit; this one starts at the limit and must not
    // step past it.
    Win();
    EXPECT_EQ(kvStore->GetInt("CurrentLevel"), PrefManager::kMaxCount);
}

TEST_F(EndGameTest, LossShowsTheLoseBarAndKeepsTheLevel) {
    BuildAndStart({.currentLevel = 7});
    Lose();

    EXPECT_EQ(pref->CurrentLevel(), 7);
    EXPECT_TRUE(Sent("LOSE_LEVEL_007"));
    EXPECT_FALSE(Shown(&win->gameObject()));
    EXPECT_TRUE(Shown(hud->btnLose));
    // A loss shows the bar alone. These elements stay hidden until ShowHideUIlose(true) brings
    // them up.
    for (const auto& element : hud->UILose) EXPECT_FALSE(Shown(element)) << element->Name();
    EXPECT_TRUE(Shown(hud->level));
}

// Sets up a chapter whose step counter already includes the step being won, so that Win() only has
// to judge it: 5 of 5 completes the chapter, 3 of 5 does not.
class ChapterEndTest : public UiTest {
  protected:
    // Plays chapter 0 with its running pass at `running` of 5 steps, as the
    // win sequence leaves it after counting the step.
    void PlayChapterAt(int running, int best = 0) {
        BuildAndStart(
            {.currentLevel = 30,
             .chapters = {{.name = "Halloween", .req = 10, .best = best, .running = running, .unlocked = 1},
                          {.name = "Winter", .req = 20, .unlocked = 1}}});
        map->LoadMap(true, 0, false, false, false);
        pref->curProcChapter[0] = running;
    }
};

TEST_F(ChapterEndTest, LastStepCompletesTheChapterAndOffersTheReward) {
    PlayChapterAt(5);
    Win(true);

    // Completion puts the running count back to 0, so the next pass starts from the first step.
    EXPECT_EQ(pref->curProcChapter[0], 0);
    // The counters of both chapters are stored together as one comma-separated value.
    EXPECT_EQ(Stored("CurrentChapter"), "0,0");
    EXPECT_TRUE(ui->doneChapter);
    EXPECT_FALSE(hud->fromNoti);
    EXPECT_EQ(pref->CurrentLevel(), 30) << "chapter wins leave the normal level alone";
    EXPECT_TRUE(Shown(&reward->gameObject()));
    EXPECT_TRUE(Shown(&win->gameObject())) << "the reward comes on top of the win popup";
    // The counter is 0 again by now, so the popup must have taken its 5 before the reset.
    EXPECT_EQ(win->level->text, "Level 5");
    EXPECT_TRUE(Shown(rate->popup));
    EXPECT_TRUE(capture.Has(engine::log::Level::Info, "rate popup"));
}

TEST_F(ChapterEndTest, CompletingAgainOffersNoReward) {
    PlayChapterAt(5, /*best=*/5);
    // With false the chapter still counts as done, but the reward is held back.
    Win(false);

    EXPECT_TRUE(ui->doneChapter);
    EXPECT_FALSE(Shown(&reward->gameObject()));
    EXPECT_TRUE(Shown(&win->gameObject()));
}

TEST_F(ChapterEndTest, AStepShortOfTheEndCompletesNothing) {
    PlayChapterAt(3);
    Win(true);

    // Short of the end the counter keeps its value, so the pass goes on from here.
    EXPECT_EQ(pref->curProcChapter[0], 3);
    EXPECT_FALSE(ui->doneChapter);
    EXPECT_FALSE(Shown(&reward->gameObject()));
    EXPECT_FALSE(Shown(rate->popup));
    EXPECT_EQ(win->level->text, "Level 3");
}

// ---- where NextLevel goes after a chapter -------------------------------------

struct AfterChapterCase {
    const char* name;
    int chapter;       // the chapter just finished (of two)
    int nextUnlocked;  // unlock state of the one after it
    // When true, finishing the chapter leads back to normal play even if the next one is unlocked.
    bool fromNoti;
    bool done;  // the win completed the chapter
    bool chapterModeAfter;
    // Compared only when chapterModeAfter is true; in the other rows the 0 is a filler.
    int chapterAfter;
};

class NextLevelTest : public UiTest, public testing::WithParamInterface<AfterChapterCase> {};

TEST_P(NextLevelTest, FollowsTheChapterRules) {
    const AfterChapterCase& c = GetParam();
    // Level 15: the second chapter (from 21) is not open yet, so nothing
    // announces it and its unlock state stays the case's own.
    BuildAndStart({.currentLevel = 15,
                   .chapters = {{.name = "Halloween", .req = 10, .unlocked = 2},
                                {.name = "Winter", .req = 20, .unlocked = c.nextUnlocked}}});
    map->LoadMap(true, c.chapter, false, false, false);
    // These two flags are set by hand in place of a played win, so the row alone decides what
    // NextLevel sees.
    ui->doneChapter = c.done;
    hud->fromNoti = c.fromNoti;
    win->Show(true);

    ui->NextLevel();

    EXPECT_FALSE(Shown(&win->gameObject()));
    EXPECT_EQ(map->isChapterMode, c.chapterModeAfter);
    if (c.chapterModeAfter) {
        EXPECT_EQ(map->curChapter, c.chapterAfter);
    } else {
        // Leaving chapter mode must also clear the flag, or it would still be set when a chapter
        // is entered later.
        EXPECT_FALSE(hud->fromNoti);
    }
}

// State 1 on the next chapter is enough to move on, and 0 is not. The third row has state 2 and
// still returns to normal play because of fromNoti. The last row is not done, so it stays in
// chapter 0 although the next chapter is locked.
INSTANTIATE_TEST_SUITE_P(
    Chapters, NextLevelTest,
    testing::Values(AfterChapterCase{"IntoTheUnlockedNextChapter", 0, 1, false, true, true, 1},
                    AfterChapterCase{"NextNotUnlocked", 0, 0, false, true, false, 0},
                    AfterChapterCase{"EnteredWithoutChoosing", 0, 2, true, true, false, 0},
                    AfterChapterCase{"AfterTheLastChapter", 1, 2, false, true, false, 0},
                    AfterChapterCase{"UnfinishedChapterGoesOn", 0, 0, false, false, true, 0}),
    [](const testing::TestParamInfo<AfterChapterCase>& info) { return std::string(info.param.name); });

// ---- the rating prompt ------------------------------------------------------------

class RatingTest : public UiTest {
  protected:
    // NextLevel closes the popup and loads the next map, so each round starts from a level in
    // play.
    void WinNormalLevels(int n) {
        for (int i = 0; i < n; ++i) {
            Win();
            ui->NextLevel();
        }
    }
    // Counts log lines because the popup's visibility could not tell one prompt from two.
    size_t Prompts() const {
        size_t n = 0;
        for (const auto& line : capture.Lines()) n += line.text == "rate popup" ? 1 : 0;
        return n;
    }
};

TEST_F(RatingTest, EleventhNormalWinPromptsOnceAndSpendsAChance) {
    BuildAndStart();
    WinNormalLevels(10);
    EXPECT_EQ(Prompts(), 0u);
    EXPECT_EQ(pref->rateTime, 3);

    WinNormalLevels(1);
    EXPECT_EQ(Prompts(), 1u);
    EXPECT_EQ(pref->rateTime, 2);
    EXPECT_TRUE(ui->showRate);

    // Wins 12 to 16: the prompt has been spent for this scene, whatever chances remain.
    WinNormalLevels(5);
    EXPECT_EQ(Prompts(), 1u) << "at most once while the scene lives";
}

TEST_F(RatingTest, ChapterWinsDoNotCountTowardsIt) {
    // With 20 steps the six wins below complete nothing; completing a chapter brings up the rating
    // popup by itself.
    BuildAndStart({.currentLevel = 30,
                   .chapters = {{.name = "Halloween", .TotalLevel = 20, .req = 10, .unlocked = 2}}});
    map->LoadMap(true, 0, false, false, false);
    for (int i = 0; i < 6; ++i) {
        pref->curProcChapter[0] = i + 1;
        Win();
    }
    map->LoadMap(false, 0, false, false, false);
    // Had the six chapter wins counted, the prompt would come at the fifth of these, 6 + 5 = 11.
    WinNormalLevels(10);
    EXPECT_EQ(Prompts(), 0u);
    WinNormalLevels(1);
    EXPECT_EQ(Prompts(), 1u);
}

TEST_F(RatingTest, NeverInTestModeOrOnceRated) {
    BuildAndStart({.testMode = true});
    // Eleven wins are enough for a prompt outside test mode.
    WinNormalLevels(11);
    EXPECT_EQ(Prompts(), 0u);

    ui->testMode = false;
    pref->rateApp = true;
    // Puts the count one win short of the prompt, so that with test mode off only rateApp can hold
    // it back.
    pref->levelRate = 10;
    WinNormalLevels(1);
    EXPECT_EQ(Prompts(), 0u);
}

// ---- the interstitial around the win popup -----------------------------------------

class WinInterstitialTest : public UiTest {
  protected:
    void Play(bool interFirst) {
        // The fake is a member of the fixture and is registered before the scene is built.
        AdsUtilities::SetInterstitial(&inter);
        BuildAndStart({.currentLevel = 4,
                       .remote = {{"INTER_RESULT_DEFAULT_112", interFirst ? "true" : "false"},
                                  {"LEVEL_START_INTERS_112", "0"},
                                  {"DISTANCE_INTERS_112", "1"}}});
        // Without an ad policy the popup would come at once and Next would move on with no ad, so
        // the tests below would fail for an unrelated reason.
        ASSERT_NE(ads, nullptr);
    }
    FakeInterstitial inter;
};

TEST_F(WinInterstitialTest, FirstTheAdThenThePopupAndNoSecondAdOnNext) {
    Play(true);
    Win();
    ASSERT_EQ(inter.shown, std::vector<std::string>{"INTER_NEXT_112"});
    EXPECT_FALSE(Shown(&win->gameObject())) << "the popup waits for the ad to close";

    inter.CloseAll();
    ASSERT_TRUE(Shown(&win->gameObject()));
    EXPECT_EQ(win->level->text, "Level 4");
    Frames(1);

    win->nextLevel->Tap();
    // The count stays at 1: the ad before the popup stands in for the one on Next.
    EXPECT_EQ(inter.shown.size(), 1u);
    EXPECT_FALSE(Shown(&win->gameObject()));
    EXPECT_EQ(PlayedMap(), 5);
}

TEST_F(WinInterstitialTest, PopupAtOnceAndTheAdOnNext) {
    Play(false);
    Win();
    EXPECT_TRUE(inter.shown.empty());
    ASSERT_TRUE(Shown(&win->gameObject()));
    Frames(1);

    win->nextLevel->Tap();
    ASSERT_EQ(inter.shown.size(), 1u);
    EXPECT_EQ(PlayedMap(), 4) << "the next level waits for the ad";
    // Closing the ad is what lets the waiting load go ahead.
    inter.CloseAll();
    EXPECT_EQ(PlayedMap(), 5);
}

TEST_F(EndGameTest, WithoutAnAdPolicyNextMovesOnAtOnce) {
    BuildAndStart({.currentLevel = 12});
    Win();
    EXPECT_EQ(win->level->text, "Level 12");
    EXPECT_EQ(pref->CurrentLevel(), 13);
    Frames(1);
    win->nextLevel->Tap();
    // No remote values were given, so there is no ad to wait for and the map changes within the
    // tap itself.
    EXPECT_EQ(PlayedMap(), 13);
}

}  // namespace
}  // namespace ui_test
