// Replay, pick-level, the announcement at scene start, the chapter-settings
// drawer, switching popups and the scene's named button calls.
#include "level/scratch.h"
#include "tests/ui/ui_test_support.h"
#include "ui/on_click_call.h"

namespace ui_test {
namespace {

// Covers the ways into, out of and between levels and panels: picking a level by number,
// replaying, the announcement at start, the settings drawer inside a chapter, switching popups,
// and buttons bound to a call by name. Tests whose outcome is decided at start use Build, change
// the preferences or add buttons, and only then call Start; the others use BuildAndStart. Results
// are read from the shared controller flags, the map in play and the events sent.
class NavigationTest : public UiTest {};

// ---- pick-level --------------------------------------------------------------

struct PickCase {
    const char* name;
    const char* typed;
    int levelAfter;  // 7: unchanged
};

class PickLevelTest : public UiTest, public testing::WithParamInterface<PickCase> {};

TEST_P(PickLevelTest, AcceptsOnlyAPositiveWholeNumber) {
    BuildAndStart({.currentLevel = 7, .mapCount = 20});
    // The table sends level 12 to another map; a picked level plays its own.
    pref->levelDes[11] = 3;
    // Fills the field without raising its change callback, so PickLevel has to read the text
    // itself.
    ui->input->SetTextWithoutNotify(GetParam().typed);
    ui->PickLevel();

    EXPECT_EQ(pref->CurrentLevel(), GetParam().levelAfter);
    // For 12 the table entry set above says map 3, so 12 here shows that the pick wins over the
    // table.
    EXPECT_EQ(pref->CurrentMap(), GetParam().levelAfter);
    EXPECT_EQ(PlayedMap(), GetParam().levelAfter);
}

// Only "12" may change anything. "12abc" must be refused as a whole, not read as 12. 1000000000
// fits an int but lies far past the 20 maps, and 2147483648 is one more than a 32-bit int can
// hold.
INSTANTIATE_TEST_SUITE_P(
    Typed, PickLevelTest,
    testing::Values(PickCase{"Zero", "0", 7}, PickCase{"Negative", "-3", 7}, PickCase{"Text", "abc", 7},
                    PickCase{"Empty", "", 7}, PickCase{"NumberThenText", "12abc", 7},
                    PickCase{"PastTheLastLevel", "1000000000", 7}, PickCase{"TheLargestInt", "2147483647", 7},
                    PickCase{"PastAnyInt", "2147483648", 7}, PickCase{"Twelve", "12", 12}),
    [](const testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// ---- replay --------------------------------------------------------------------

TEST_F(NavigationTest, ReplayNamesTheLevelAndMapWithThreeDigits) {
    BuildAndStart({.currentLevel = 7, .mapCount = 12});
    // Entry 6 belongs to level 7. Sending it to map 12 makes the two numbers differ, so an event
    // that mixed up level and map would be caught.
    pref->levelDes[6] = 12;
    map->LoadMap(false, 0, false, false, false);
    ASSERT_EQ(PlayedMap(), 12);
    Frames(1);

    hud->resetBtn[0]->Tap();
    EXPECT_TRUE(Sent("REPLAY_LEVEL007"));
    EXPECT_TRUE(Sent("REPLAY_MAP012"));
    // The replay follows the table again instead of falling back to map 7.
    EXPECT_EQ(PlayedMap(), 12);
}

TEST_F(NavigationTest, ReplayInAChapterNamesTheChapterAndStep) {
    BuildAndStart({.currentLevel = 30,
                   .chapters = {{.name = "Halloween", .req = 10, .running = 2, .unlocked = 2},
                                {.name = "Winter", .req = 20, .running = 3, .unlocked = 2}}});
    map->LoadMap(true, 1, false, false, false);
    ui->ResetLevel(false);
    // The chapter counts from 0 and the step is one past the running count: 3 + 1 = 4. Using the
    // first chapter's count would give 3.
    EXPECT_TRUE(Sent("REPLAY_CHAPTER_1_4"));
    EXPECT_TRUE(map->isChapterMode);
    EXPECT_EQ(map->curChapter, 1);
}

// ---- the announcement at scene start ------------------------------------------------

struct AnnounceCase {
    const char* name;
    int currentLevel;
    int unlocked;
    bool startInChapter;
    bool announced;
};

class SceneStartTest : public UiTest, public testing::WithParamInterface<AnnounceCase> {};

TEST_P(SceneStartTest, AnnouncesTheFirstChapterThatOpenedUnseen) {
    const AnnounceCase& c = GetParam();
    // The first two chapters are both open at level 5, so the test can tell the first match from
    // the last.
    Build({.currentLevel = c.currentLevel,
           .chapters = {{.name = "Halloween", .req = 2, .unlocked = c.unlocked},
                        {.name = "Winter", .req = 2},
                        {.name = "Spring", .req = 40}}});
    // Start reads this to decide where the game resumes, so it must be set between Build and
    // Start.
    if (c.startInChapter) pref->SetIsCurGameNormal(false);
    Start();

    EXPECT_EQ(Shown(&noti->gameObject()), c.announced);
    // The game pauses exactly when the announcement is up.
    EXPECT_EQ(ui->pausing, c.announced);
    if (c.announced) {
        EXPECT_EQ(noti->curChapterShow, 0) << "only the first such chapter";
        EXPECT_EQ(pref->chapterUnlocked[0], 1);
        // The second chapter is open as well but keeps state 0, so it still counts as unseen.
        EXPECT_EQ(pref->chapterUnlocked[1], 0);
    }
}

TEST_F(NavigationTest, SceneStartSkipsChaptersAlreadySeenAndNotYetOpen) {
    // One chapter for each reason: the first is open but already seen, the second is open at level
    // 5 and unseen, and the third needs a level above 40.
    Build({.currentLevel = 5,
           .chapters = {{.name = "Halloween", .req = 2, .unlocked = 1},
                        {.name = "Winter", .req = 3, .unlocked = 0},
                        {.name = "Spring", .req = 40, .unlocked = 0}}});
    Start();
    ASSERT_TRUE(Shown(&noti->gameObject()));
    EXPECT_EQ(noti->curChapterShow, 1);
}

// At level 2 the requirement of 2 is not yet passed, since opening takes a level above it. The
// third row differs from the first only in starting inside a chapter, and that alone suppresses
// the announcement.
INSTANTIATE_TEST_SUITE_P(Cases, SceneStartTest,
                         testing::Values(AnnounceCase{"OpenedUnseen", 5, 0, false, true},
                                         AnnounceCase{"BelowLevelThree", 2, 0, false, false},
                                         AnnounceCase{"StartedInAChapter", 5, 0, true, false}),
                         [](const testing::TestParamInfo<AnnounceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NavigationTest, StartingInAChapterResumesItWithoutRunningOn) {
    Build({.currentLevel = 30, .chapters = {{.name = "Halloween", .req = 10, .running = 2, .unlocked = 2}}});
    pref->SetIsCurGameNormal(false);
    Start();
    EXPECT_TRUE(map->isChapterMode);
    // With this set, finishing the resumed chapter goes back to normal levels instead of into the
    // next chapter.
    EXPECT_TRUE(hud->fromNoti);
    EXPECT_FALSE(ui->firstOpen);
    // The opening event names the normal level, 30, even though a chapter step is being played.
    EXPECT_TRUE(Sent("OPEN_GAME_IN_LEVEL_030"));
}

// ---- the chapter-settings drawer ---------------------------------------------------

TEST_F(NavigationTest, DrawerOpensAndClosesOnTheSameButton) {
    BuildAndStart({.currentLevel = 30, .chapters = {{.name = "Halloween", .req = 10, .unlocked = 2}}});
    map->LoadMap(true, 0, false, false, false);
    Frames(1);

    hud->settingChapter->Tap();
    EXPECT_TRUE(ui->SettingOpen);
    EXPECT_TRUE(drawer->ActiveSelf());
    EXPECT_FALSE(ui->playing);

    hud->settingChapter->Tap();
    // The flag drops at the press while the object is still active, so it is the flag that tells
    // whether the drawer is open.
    EXPECT_FALSE(ui->SettingOpen);
    EXPECT_TRUE(ui->playing);
    EXPECT_TRUE(drawer->ActiveSelf()) << "it animates out before it hides";
    // Enough frames for the closing animation to finish and hide the object.
    Frames(31);
    EXPECT_FALSE(drawer->ActiveSelf());
}

TEST_F(NavigationTest, DrawerIgnoresThePressWhileAStrokeIsDrawnOrPhysicsRuns) {
    BuildAndStart({.currentLevel = 30, .chapters = {{.name = "Halloween", .req = 10, .unlocked = 2}}});
    scratch::moving = true;
    ui->OpenSettingChap();
    // Global state: reset at once so that the next press is refused for canInteract alone, and so
    // that it does not leak into later tests.
    scratch::moving = false;
    EXPECT_FALSE(ui->SettingOpen);
    ui->canInteract = false;
    ui->OpenSettingChap();
    EXPECT_FALSE(ui->SettingOpen);
}

TEST_F(NavigationTest, LeavingTheChapterThroughTheDrawerOpensTheList) {
    BuildAndStart({.currentLevel = 30,
                   .chapters = {{.name = "Halloween", .req = 10, .unlocked = 2},
                                {.name = "Winter", .req = 20, .unlocked = 2}}});
    map->LoadMap(true, 1, false, false, false);
    // Raised by hand to show that leaving through the drawer lowers it.
    hud->fromNoti = true;
    ui->OpenSettingChap();
    // True means leaving the chapter, which opens the list and keeps play stopped; closing the
    // drawer with its own button resumes play.
    ui->CloseSettingChap(true);

    EXPECT_TRUE(Sent("CLOSE_LEVEL_CHAPTER_1"));
    EXPECT_FALSE(ui->playing);
    EXPECT_FALSE(hud->fromNoti);
    EXPECT_TRUE(Shown(&chapters->gameObject()));
    EXPECT_FALSE(ui->SettingOpen);
}

TEST_F(NavigationTest, LeavingASeasonalChapterSendsItsOwnEvent) {
    BuildAndStart({.currentLevel = 30,
                   .chapters = {{.name = "Christmas", .req = 10, .unlocked = 2}},
                   .playOf = {{3, GamePlay::Special}}});
    // No chapter map is loaded here; the kind of play in the preferences is enough to select the
    // event.
    pref->SetGamePlay(GamePlay::Special);
    ui->CloseSettingChap(true);
    EXPECT_TRUE(Sent("CLOSE_LEVEL_CHRISTMAS_2024"));
    // The seasonal event replaces the numbered one and is not sent beside it.
    EXPECT_FALSE(Sent("CLOSE_LEVEL_CHAPTER_0"));
}

// ---- switching ---------------------------------------------------------------------

TEST_F(NavigationTest, LanguageClosesEveryPopupAndOpensNone) {
    BuildAndStart({.chapters = {{.name = "Halloween"}}});
    ui->SwitchPopup(Popup::Chapter);
    ASSERT_TRUE(Shown(&chapters->gameObject()));
    // Opening one popup has to close the one before, so two never overlap.
    ui->SwitchPopup(Popup::NotiChap);
    ASSERT_FALSE(Shown(&chapters->gameObject()));
    ASSERT_TRUE(Shown(&noti->gameObject()));

    ui->SwitchPopup(Popup::Language);
    // The list type is spelled out because the four pointers have different types, and a bare
    // braced list could not settle on one.
    for (const engine::Component* popup :
         std::initializer_list<const engine::Component*>{settings, chapters, noti, reward})
        EXPECT_FALSE(popup->gameObject().ActiveSelf()) << popup->gameObject().Name();
    EXPECT_TRUE(Shown(&hud->gameObject())) << "the HUD stays under every popup";
}

TEST_F(NavigationTest, ChapterButtonOpensTheListOnlyWhenInteractionIsAllowed) {
    BuildAndStart({.chapters = {{.name = "Halloween"}}});
    Frames(1);
    ui->canInteract = false;
    hud->chapterBtn->Tap();
    EXPECT_FALSE(Shown(&chapters->gameObject()));
    // A refused press must leave the level running; stopping play without opening the list would
    // leave the player stuck.
    EXPECT_TRUE(ui->playing);

    ui->canInteract = true;
    hud->chapterBtn->Tap();
    EXPECT_TRUE(Shown(&chapters->gameObject()));
    EXPECT_FALSE(ui->playing);
}

TEST_F(NavigationTest, WithoutChaptersTheChapterButtonsAndEntryNeverShow) {
    BuildAndStart();
    Frames(1);
    EXPECT_FALSE(Shown(hud->chapterBtn));
    EXPECT_FALSE(Shown(hud->settingChapter));
    // Even with the lose elements switched on, the third one, the way into the chapters, stays
    // hidden while there are none.
    hud->ShowHideUIlose(true);
    EXPECT_TRUE(Shown(hud->UILose[0]));
    EXPECT_FALSE(Shown(hud->UILose[2]));
}

TEST_F(NavigationTest, MainMenuShowsTheUntranslatedLevelAndPlayReloads) {
    BuildAndStart({.currentLevel = 9});
    // The translation separates the two labels: the menu keeps "Level 9", while the HUD reads
    // "Niveau 9" after the reload.
    pref->langUI.ListMap.push_back({.Level = "Level", .texts = {"Niveau"}});
    ui->SwitchMenu(Popup::MainMenu);
    EXPECT_EQ(menu->levelCurrent->text, "Level 9");
    EXPECT_EQ(pref->CurrentMode, GameMode::None);
    EXPECT_FALSE(ui->playing);
    EXPECT_FALSE(Shown(&hud->gameObject()));

    // Building the scene may have logged the same opening event, so the log is emptied to make
    // sure the one found below comes from the menu's start button.
    capture.Clear();
    Frames(1);
    menu->start->Tap();
    EXPECT_EQ(pref->CurrentMode, GameMode::Normal);
    EXPECT_TRUE(Shown(&hud->gameObject()));
    EXPECT_FALSE(Shown(&menu->gameObject()));
    EXPECT_TRUE(Sent("OPEN_GAME_IN_LEVEL_009")) << "the HUD's first opening loads the level again";
    EXPECT_EQ(hud->level->text, "Niveau 9");
}

// ---- buttons bound by name -------------------------------------------------------------

TEST_F(NavigationTest, NamedCallRunsWithItsArgumentOnTheNearestPanel) {
    Build();
    engine::ui::Button* soundSwitch = nullptr;
    {
        // The block ends the batch only after the call's name and argument are filled in, so the
        // component is complete by then.
        engine::World::ActivationBatch batch(world());
        // Placed under the settings panel, which is how the call finds the popup it acts on.
        soundSwitch = Button("Sound switch", &settings->gameObject());
        auto* call = soundSwitch->gameObject().AddComponent<OnClickCall>();
        call->call = "SettingPopup.ToggleBtn";
        call->arg = 1;
    }
    Start();
    // The button sits inside this panel, so the panel has to be active before the tap.
    settings->gameObject().SetActive(true);
    Frames(1);
    // A known starting value: without it, a sound that was already off would pass as a successful
    // toggle.
    ASSERT_TRUE(pref->Sound());
    soundSwitch->Tap();
    EXPECT_FALSE(pref->Sound());
}

TEST_F(NavigationTest, NamedCallReachesTheControllerWithoutATarget) {
    Build({.currentLevel = 7});
    engine::ui::Button* replay = nullptr;
    {
        engine::World::ActivationBatch batch(world());
        // With no parent there is no panel above the button, so the call has to find the
        // controller by itself.
        replay = Button("Replay by name", nullptr);
        auto* call = replay->gameObject().AddComponent<OnClickCall>();
        call->call = "UIController.ResetLevel";
    }
    Start();
    Frames(1);
    replay->Tap();
    EXPECT_TRUE(Sent("REPLAY_LEVEL007"));
}

TEST_F(NavigationTest, UnknownNamedCallIsReportedOnceAtStart) {
    Build();
    engine::ui::Button* button = nullptr;
    {
        engine::World::ActivationBatch batch(world());
        button = Button("Odd button", nullptr);
        // The class is known but the method is not, and that has to be reported at start, before
        // anyone presses the button.
        button->gameObject().AddComponent<OnClickCall>()->call = "UIController.Fly";
    }
    Start();
    Frames(1);
    // The message must name both the button and the call, so that the wrong binding can be found
    // in the scene.
    EXPECT_TRUE(capture.HasFragment(engine::log::Level::Error, "'Odd button'"));
    EXPECT_TRUE(capture.HasFragment(engine::log::Level::Error, "\"UIController.Fly\""));
    // Taken after start, so that the two taps below are measured alone: a dead button must not log
    // again at every press.
    const size_t errors = capture.Count(engine::log::Level::Error);
    button->Tap();
    button->Tap();
    EXPECT_EQ(capture.Count(engine::log::Level::Error), errors);
}

}  // namespace
}  // namespace ui_test
