// The chapter list and its entries, the announcement and the chapter reward.
#include <climits>

#include "tests/ui/ui_test_support.h"

namespace ui_test {
namespace {

// Drives the chapter list, the announcement of a newly opened chapter and the chapter reward
// through a built scene, then compares what shows with what is stored and which events went out.
// The list tests come in through the HUD's chapter button. The announcement tests choose a level
// and unlock states that make it appear at scene start, and most reward tests win the last step of
// a chapter first. Preferences, map, HUD and panels come from the shared base, so a press on one
// is checked through the state of the others.
class ChapterListTest : public UiTest {
  protected:
    // A failed ASSERT returns from this helper only, so the calling test would run on with a list
    // that is not showing.
    void OpenList(int currentLevel, std::vector<Chapter> list) {
        BuildAndStart({.currentLevel = currentLevel, .chapters = std::move(list)});
        Frames(1);
        hud->chapterBtn->Tap();
        Frames(1);  // the entries start
        ASSERT_TRUE(Shown(&chapters->gameObject()));
    }
    ChapterItem* Entry(size_t i) { return chapters->listChapter.at(i).Get(); }
    std::string PlayLabel(size_t i) { return Entry(i)->playTxt->GetComponent<engine::ui::Text>()->text; }
};

TEST_F(ChapterListTest, EntriesComeInChapterOrderLabelledFromOne) {
    OpenList(30,
             {{.name = "Halloween", .req = 10, .unlocked = 1}, {.name = "Winter", .req = 20, .unlocked = 1}});
    ASSERT_EQ(chapters->listChapter.size(), 2u);
    // The stored index counts from 0 and the label from 1, so index 0 reads "Chapter 1".
    EXPECT_EQ(Entry(0)->noChapter, 0);
    EXPECT_EQ(Entry(0)->chapTxt->text, "Chapter 1");
    EXPECT_EQ(Entry(1)->chapTxt->text, "Chapter 2");
    EXPECT_EQ(Entry(1)->reqTxt->text, "reqChapter 20");
    EXPECT_EQ(Entry(0)->titleTxt->text, "Halloween");
    EXPECT_FALSE(Entry(0)->specialLevel);
    EXPECT_EQ(Entry(0)->gameObject().Parent(), chapters->containIcon.Get());

    // A second opening refreshes the same entries.
    chapters->CloseChapter();
    ui->OpenChapter();
    // Adding new entries on top of the old ones would give 4 here.
    EXPECT_EQ(chapters->listChapter.size(), 2u);
}

TEST_F(ChapterListTest, RequirementTenLocksAtTenAndOpensAtEleven) {
    // The requirement is exclusive: with req = 10, level 10 stays locked and level 11 opens.
    for (const auto& [level, open] : std::vector<std::pair<int, bool>>{{10, false}, {11, true}}) {
        SCOPED_TRACE(level);
        // Both rounds run in one test body, so the scene of the round before has to go before
        // OpenList builds the next.
        TearDownScene();
        OpenList(level, {{.name = "Halloween", .req = 10, .unlocked = 0}});
        EXPECT_EQ(Entry(0)->unlocked, open);
        EXPECT_EQ(Shown(Entry(0)->lockPanel), !open);
        EXPECT_EQ(Shown(Entry(0)->unlockPanel), open);
        EXPECT_EQ(Shown(Entry(0)->playBtn[1]), open);
        // Seen open in the list: no announcement will follow for it.
        EXPECT_EQ(pref->chapterUnlocked[0], open ? 1 : 0);
        EXPECT_EQ(Stored("ChapterUnlocked"), open ? "1" : "<none>");
    }
}

TEST_F(ChapterListTest, FinishedChapterOffersReplayUntilAPassIsUnderWay) {
    // The label depends on both counters: best 5 with running 0 reads "Replay", while best 5 with
    // running 2 is a pass under way and reads "Play".
    OpenList(30, {{.name = "Done", .req = 1, .best = 5, .running = 0, .unlocked = 2},
                  {.name = "Again", .req = 1, .best = 5, .running = 2, .unlocked = 2},
                  {.name = "Half", .req = 1, .best = 3, .running = 3, .unlocked = 2}});
    EXPECT_EQ(PlayLabel(0), "Replay");
    EXPECT_EQ(PlayLabel(1), "Play");
    EXPECT_EQ(PlayLabel(2), "Play");
    // The running count here is 0, so the 5 before the slash can only come from the best pass.
    EXPECT_EQ(Entry(0)->procTxt->text, "5/5");
    EXPECT_EQ(Entry(2)->procTxt->text, "3/5");
}

TEST_F(ChapterListTest, LockedPressRemembersTheTapAndKeepsTheListOpen) {
    OpenList(10, {{.name = "Halloween", .req = 10, .unlocked = 0}});
    // Taken before the tap, to show afterwards that the press loaded no other map.
    const int mapBefore = PlayedMap();
    Entry(0)->playBtn[0]->Tap();

    // The tap moves the state from 0 straight to 2 although the chapter stays locked; merely
    // seeing an open chapter in the list gives 1.
    EXPECT_EQ(pref->chapterUnlocked[0], 2);
    EXPECT_EQ(Stored("ChapterUnlocked"), "2");
    EXPECT_TRUE(Shown(&chapters->gameObject()));
    EXPECT_FALSE(map->isChapterMode);
    EXPECT_EQ(PlayedMap(), mapBefore);
    EXPECT_FALSE(Sent("PLAY_BTN_CHAPTER_0"));
}

TEST_F(ChapterListTest, OpenPressStartsTheChapterAndClosesTheList) {
    OpenList(30,
             {{.name = "Halloween", .req = 10, .unlocked = 1}, {.name = "Winter", .req = 20, .unlocked = 1}});
    // Set by hand so that the last check proves the press clears it.
    ui->pausing = true;
    Entry(1)->playBtn[0]->Tap();

    // Events number chapters from 0: the entry labelled "Chapter 2" sends 1.
    EXPECT_TRUE(Sent("PLAY_BTN_CHAPTER_1"));
    EXPECT_TRUE(map->isChapterMode);
    EXPECT_EQ(map->curChapter, 1);
    EXPECT_FALSE(Shown(&chapters->gameObject()));
    EXPECT_TRUE(ui->playing);
    EXPECT_FALSE(ui->pausing);
}

TEST_F(ChapterListTest, CloseGoesBackToNormalLevels) {
    OpenList(30, {{.name = "Halloween", .req = 10, .unlocked = 1}});
    // Forced on, so that closing the list has a chapter mode to end.
    map->isChapterMode = true;
    chapters->CloseChapter();
    EXPECT_TRUE(Sent("CLOSE_CHAPTER_TO_LEVEL_30"));
    EXPECT_FALSE(map->isChapterMode);
    EXPECT_FALSE(Shown(&chapters->gameObject()));
    EXPECT_TRUE(ui->playing);
}

// ---- the announcement ----------------------------------------------------------------

TEST_F(UiTest, AnnouncementPlayJumpsIntoTheChapter) {
    // Level 9 is above both requirements, but the first chapter already has state 1, so the second
    // is the one to announce.
    BuildAndStart({.currentLevel = 9,
                   .chapters = {{.name = "Halloween", .req = 3, .unlocked = 1},
                                {.name = "Winter", .req = 8, .unlocked = 0}}});
    ASSERT_TRUE(Shown(&noti->gameObject())) << "chapter 2 opened at level 9";
    ASSERT_EQ(noti->curChapterShow, 1);
    // Showing the announcement already moves the state from 0 to 1; choosing the chapter below
    // makes it 2.
    EXPECT_EQ(pref->chapterUnlocked[1], 1);
    EXPECT_EQ(noti->notiTxt->text, "Noti");
    EXPECT_EQ(noti->chapTxt->text, "Winter");
    // The popup is active but has no size until frames run.
    EXPECT_FLOAT_EQ(noti->popup->transform().LocalScale().x, 0);
    Frames(31);
    EXPECT_FLOAT_EQ(noti->popup->transform().LocalScale().x, 1) << "it grows in over half a second";

    noti->ChoosedChapter();
    // The number in this event is the player's level, 9, not the chapter.
    EXPECT_TRUE(Sent("PLAY_POPUP_CHAPTER_9_LEVEL"));
    EXPECT_EQ(pref->chapterUnlocked[1], 2);
    EXPECT_TRUE(map->isChapterMode);
    EXPECT_EQ(map->curChapter, 1);
    EXPECT_FALSE(Shown(&noti->gameObject()));
    EXPECT_FALSE(ui->pausing);
    EXPECT_TRUE(ui->playing);
}

TEST_F(UiTest, AnnouncementCloseJustDismisses) {
    BuildAndStart({.currentLevel = 9, .chapters = {{.name = "Winter", .req = 8, .unlocked = 0}}});
    ASSERT_TRUE(Shown(&noti->gameObject()));
    // Both flags are raised by hand so that the checks below show the close lowering them.
    map->isShowNoti = true;
    ui->isShow = true;
    noti->CloseChapter();
    EXPECT_FALSE(Shown(&noti->gameObject()));
    EXPECT_FALSE(map->isShowNoti);
    EXPECT_FALSE(ui->isShow);
    EXPECT_FALSE(ui->pausing);
    EXPECT_FALSE(map->isChapterMode);
}

// ---- the chapter reward ------------------------------------------------------------------

class RewardTest : public UiTest {
  protected:
    // Brings chapter 0 to its reward: the step counter is set to the full 5 before the win, and
    // the three hints let a test see one more as 4.
    void Complete() {
        BuildAndStart({.currentLevel = 30,
                       .chapters = {{.name = "Halloween", .req = 10, .running = 5, .unlocked = 2},
                                    {.name = "Winter", .req = 20, .unlocked = 1}}});
        map->LoadMap(true, 0, false, false, false);
        pref->curProcChapter[0] = 5;
        ui->SetHint(3);
        Win(true);
        ASSERT_TRUE(Shown(&reward->gameObject()));
        Frames(1);
    }
};

TEST_F(RewardTest, GetAddsOneHintAndMovesIntoTheNextChapter) {
    Complete();
    EXPECT_TRUE(Shown(reward->rewardPop[0]));
    EXPECT_FALSE(Shown(reward->rewardPop[1]));
    EXPECT_FALSE(Shown(reward->rewardBtn)) << "no doubled reward is on offer";

    reward->getBtn1->Tap();
    EXPECT_EQ(ui->Hint(), 4);
    EXPECT_TRUE(Sent("CLOSE_LEVEL_CHAPTER_1"));
    EXPECT_FALSE(Shown(&reward->gameObject()));
    EXPECT_FALSE(Shown(&win->gameObject()));
    EXPECT_TRUE(map->isChapterMode);
    EXPECT_EQ(map->curChapter, 1);
}

TEST_F(RewardTest, AHintEarnedAtTheMostHintsCountedStaysThere) {
    Complete();
    // Written straight to the store, past SetHint. Adding one to INT_MAX would overflow a signed
    // int, so the count has to be limited before the addition.
    kvStore->SetInt("Hint", INT_MAX);
    reward->getBtn1->Tap();
    EXPECT_EQ(ui->Hint(), PrefManager::kMaxCount);
    EXPECT_EQ(kvStore->GetInt("Hint"), PrefManager::kMaxCount);
}

TEST_F(RewardTest, ReplayAddsOneHintAndPlaysTheChapterAgain) {
    Complete();
    reward->replayBtn->Tap();
    EXPECT_EQ(ui->Hint(), 4);
    EXPECT_FALSE(Shown(&reward->gameObject()));
    EXPECT_FALSE(Shown(&win->gameObject()));
    EXPECT_TRUE(map->isChapterMode);
    EXPECT_EQ(map->curChapter, 0);
    // The chapter counts from 0 and the step from 1: completion put the running count back to 0,
    // so the replay starts at step 1.
    EXPECT_TRUE(Sent("REPLAY_CHAPTER_0_1"));
}

TEST_F(RewardTest, StoryChaptersUseTheirOwnPanel) {
    BuildAndStart({.currentLevel = 30,
                   .chapters = {{.name = "Tale", .req = 10, .unlocked = 2}},
                   .mapCount = 30,
                   .playOf = {{30, GamePlay::Story}}});
    map->LoadMap(true, 0, false, false, false);
    // If the play were not a story, the choice of panel below would prove nothing.
    ASSERT_TRUE(pref->isPlayStory());
    ui->SwitchPopup(Popup::Reward);
    EXPECT_FALSE(Shown(reward->rewardPop[0]));
    EXPECT_TRUE(Shown(reward->rewardPop[1]));
    // No frame has run since the switch, so the panel is active but still at the start of its
    // growth.
    EXPECT_FLOAT_EQ(reward->rewardPop[1]->transform().LocalScale().x, 0);
}

}  // namespace
}  // namespace ui_test
