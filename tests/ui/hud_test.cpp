// The in-game HUD: hints and their counter, the layout per kind of level,
// the story strip and the level label.
#include "level/scratch.h"
#include "tests/ui/ui_test_support.h"

namespace ui_test {
namespace {

// Checks the HUD by pressing its buttons or calling its methods and reading which elements show.
// The hint tests follow a press through its possible outcomes: free, paid from the stored count,
// paid with a rewarded ad, or refused. The tables then fix which elements each kind of level
// shows, and the last tests cover the story strip, the answer buttons and the label's seasonal
// look. What the HUD shows depends on the shared preferences and map, so the tests set those first
// and then call the HUD.
class HintTest : public UiTest {
  protected:
    void Play(bool rewardHint, int hints, bool testMode = false) {
        AdsUtilities::SetRewarded(&rewarded);
        BuildAndStart({.currentLevel = 5,
                       .testMode = testMode,
                       .remote = {{"REWARD_HINT_112", rewardHint ? "1" : "0"}}});
        ui->SetHint(hints);
        ui->CheckHintCount();
        Frames(1);
        // HintShown searches the log, so lines from the setup have to go before the test presses
        // anything.
        capture.Clear();
    }
    bool HintShown() const { return capture.Has(engine::log::Level::Info, "hint"); }
    // Records the ads asked for; its earn flag decides whether watching one pays out.
    FakeRewarded rewarded;
};

TEST_F(HintTest, FreeHintsWhenNotSoldForAds) {
    Play(false, 0);
    EXPECT_FALSE(Shown(hud->adHintContain[0]));
    hud->hints[0]->Tap();
    EXPECT_TRUE(HintShown());
    EXPECT_TRUE(map->hinting);
    // A free hint must not touch the count, which would otherwise fall to -1.
    EXPECT_EQ(ui->Hint(), 0);
    EXPECT_TRUE(rewarded.shown.empty());
}

TEST_F(HintTest, AStoredHintIsSpentBeforeAnyAd) {
    Play(true, 2);
    EXPECT_TRUE(Shown(hud->countHint[0]));
    EXPECT_EQ(counterText->text, "2");
    EXPECT_FALSE(Shown(hud->adsHint[0]));

    // Two presses walk the count from 2 through 1 to 0, and the display changes over only at 0.
    hud->hints[0]->Tap();
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(StoredInt("Hint"), 1);
    EXPECT_EQ(counterText->text, "1");
    EXPECT_TRUE(rewarded.shown.empty());

    hud->hints[0]->Tap();
    EXPECT_EQ(StoredInt("Hint"), 0);
    EXPECT_TRUE(Shown(hud->adsHint[0])) << "at 0 the ad mark replaces the counter";
    EXPECT_FALSE(Shown(hud->countHint[0]));
}

TEST_F(HintTest, WithNoHintLeftTheAdMustBeWatchedToTheEnd) {
    Play(true, 0);
    // The ad is shown but pays nothing, as when it is closed early.
    rewarded.earn = false;
    hud->hints[0]->Tap();
    EXPECT_EQ(rewarded.shown, std::vector<std::string>{"REWARD_HINT_112"});
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(map->hinting);
    EXPECT_EQ(ui->Hint(), 0);

    rewarded.earn = true;
    hud->hints[0]->Tap();
    EXPECT_TRUE(HintShown());
    EXPECT_TRUE(map->hinting);
    // The earned hint is used on the spot and not stored, so the count stays 0.
    EXPECT_EQ(ui->Hint(), 0);
}

TEST_F(HintTest, WithoutARewardedFormatNoHintIsGiven) {
    Play(true, 0);
    // Takes back the format that Play registered, so the press finds nothing to show.
    AdsUtilities::SetRewarded(nullptr);
    hud->hints[0]->Tap();
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(capture.HasFragment(engine::log::Level::Info, "no rewarded ads"));
}

TEST_F(HintTest, TestModeGivesAHintAtZeroForFree) {
    // Hints are sold for ads and none is stored, so only test mode can make this press free.
    Play(true, 0, /*testMode=*/true);
    hud->hints[0]->Tap();
    EXPECT_TRUE(HintShown());
    EXPECT_TRUE(rewarded.shown.empty());
    EXPECT_EQ(ui->Hint(), 0);
}

TEST_F(HintTest, PressesAreIgnoredWhenTheLevelCannotTakeThem) {
    // Hints are free here, so nothing but the four conditions below can stop a press. Each is put
    // back before the next is set, so that one at a time blocks. The single check at the end
    // covers all four, as a hint from any press would stay in the log.
    Play(false, 0);
    ui->playing = false;
    hud->HintBtn();
    ui->playing = true;
    ui->canInteract = false;
    hud->HintBtn();
    ui->canInteract = true;
    scratch::moving = true;
    hud->HintBtn();
    // This flag is global and outlives the scene; left set, it would block later tests too.
    scratch::moving = false;
    pref->SetGamePlay(GamePlay::Story);
    hud->HintBtn();
    EXPECT_FALSE(HintShown());
}

// ---- layout per kind of level ------------------------------------------------------

struct LayoutCase {
    const char* name;
    GamePlay play;
    bool chapterMode;
    bool reloadMap;  // the level is starting
    // Matters in the rows where no level is starting: false leaves the lose bar up, true leaves
    // none of the listed elements.
    bool win;
    int currentLevel;
    // The elements that show, by name: hint, settings, chapterSettings,
    // lose, chapterBar, story, answers.
    std::string visible;
};

class LayoutTest : public UiTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, SwitchGamePlayShowsWhatTheLevelNeeds) {
    const LayoutCase& c = GetParam();
    BuildAndStart(
        {.currentLevel = c.currentLevel, .chapters = {{.name = "Halloween", .req = 1, .unlocked = 2}}});
    // Set directly, without loading a chapter map, so the layout depends on the row alone.
    map->isChapterMode = c.chapterMode;
    hud->switchGamePlay(c.play, c.reloadMap, c.win);

    const std::vector<std::pair<std::string, bool>> elements = {
        {"hint", Shown(hud->hints[0])},
        {"settings", Shown(hud->settings[0])},
        {"chapterSettings", Shown(hud->settingChapter)},
        {"lose", Shown(hud->btnLose)},
        {"chapterBar", Shown(hud->ChapterProcess)},
        {"story", Shown(hud->StoryProcess)},
        {"answers", Shown(hud->btnContain)}};
    // Spaces at both ends let names match as whole words, the first and last included: "hint
    // settings" becomes " hint settings ". An empty list becomes two spaces and matches no name.
    const std::string padded = " " + c.visible + " ";
    // Compares in both directions: an element that shows without being listed fails just like a
    // missing one.
    for (const auto& [element, shown] : elements)
        EXPECT_EQ(shown, padded.find(" " + element + " ") != std::string::npos) << element;
    EXPECT_TRUE(Shown(hud->levelReq[0]));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Plays, LayoutTest, testing::Values(
    //         name                   play               chapter reload win    level visible
    LayoutCase{"EraseLevelThree",     GamePlay::Erase,   false,  true,  false, 3,    "settings"},
    LayoutCase{"EraseLevelFour",      GamePlay::Erase,   false,  true,  false, 4,    "hint settings"},
    LayoutCase{"EraseInChapter",      GamePlay::Erase,   true,   true,  false, 9,    "hint chapterSettings chapterBar"},
    LayoutCase{"StoryInChapter",      GamePlay::Story,   true,   true,  false, 9,    "chapterSettings story answers"},
    // Normal play reaches story maps too: their answers must show.
    LayoutCase{"StoryOutsideChapter", GamePlay::Story,   false,  true,  false, 9,    "settings answers"},
    LayoutCase{"Special",             GamePlay::Special, true,   true,  false, 9,    "chapterSettings"},
    LayoutCase{"AfterALoss",          GamePlay::Erase,   false,  false, false, 9,    "lose"},
    LayoutCase{"AfterAWin",           GamePlay::Erase,   false,  false, true,  9,    ""}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });
// clang-format on

struct TextCase {
    const char* name;
    GamePlay play;
    bool show;
    // Which of the two instruction labels must show; in no row do both.
    bool request0, request1;
};

class ShowHideTextTest : public UiTest, public testing::WithParamInterface<TextCase> {};

TEST_P(ShowHideTextTest, PicksTheInstructionLabelOfThePlay) {
    const TextCase& c = GetParam();
    BuildAndStart();
    // ShowHideText takes no play as an argument, so the kind has to be in the preferences before
    // the call.
    pref->SetGamePlay(c.play);
    hud->ShowHideText(c.show);
    EXPECT_EQ(Shown(hud->level), c.show);
    EXPECT_EQ(Shown(hud->levelReq[0]), c.request0);
    EXPECT_EQ(Shown(hud->levelReq[1]), c.request1);
    // Both strips follow the flag alone, whatever the play.
    EXPECT_EQ(Shown(hud->ChapterProcess), c.show);
    EXPECT_EQ(Shown(hud->StoryProcess), c.show);
}

// The play only picks the label while text is shown: Special takes the second, Erase and Story the
// first. Hiding turns off both.
INSTANTIATE_TEST_SUITE_P(Plays, ShowHideTextTest,
                         testing::Values(TextCase{"EraseShown", GamePlay::Erase, true, true, false},
                                         TextCase{"StoryShown", GamePlay::Story, true, true, false},
                                         TextCase{"SpecialShown", GamePlay::Special, true, false, true},
                                         TextCase{"SpecialHidden", GamePlay::Special, false, false, false},
                                         TextCase{"EraseHidden", GamePlay::Erase, false, false, false}),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(UiTest, StoryStripMarksTheStepsDone) {
    BuildAndStart();
    // Read from the HUD, so the test does not depend on the names of the picture files.
    const std::string open = hud->unCompStory.path, done = hud->CompStory.path;
    // Step n marks the first n of three. Values out of range are not clamped: 4 and -1 leave all
    // three open.
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {0, {open, open, open}}, {1, {done, open, open}}, {2, {done, done, open}},
        {3, {done, done, done}}, {4, {open, open, open}}, {-1, {open, open, open}}};
    for (const auto& [step, marks] : cases) {
        hud->storyPrecessUpdate(step);
        EXPECT_EQ((std::vector<std::string>{hud->story1->SpritePath(), hud->story2->SpritePath(),
                                            hud->story3->SpritePath()}),
                  marks)
            << "step " << step;
    }
}

TEST_F(UiTest, AStoryStepInNormalPlayOffersItsAnswersWithTheirPictures) {
    // The level table reaches story maps outside chapters too; the step can
    // only be answered with its buttons.
    BuildAndStart({.playOf = {{1, GamePlay::Story}}});
    // Both conditions are needed for the case to mean anything: a map has loaded, and it was not
    // reached through a chapter.
    ASSERT_TRUE(map->curMap);
    ASSERT_FALSE(map->isChapterMode);
    EXPECT_TRUE(Shown(hud->btnContain));
    EXPECT_EQ(hud->image1->SpritePath(), "answer_choose1.svg");
    EXPECT_EQ(hud->image2->SpritePath(), "answer_choose2.svg");
}

TEST_F(UiTest, ReplayedStoryStepOffersOnlyTheRightAnswer) {
    BuildAndStart({.playOf = {{1, GamePlay::Story}}});
    ASSERT_TRUE(map->curMap);
    // Makes the second button the right answer, so a HUD that simply kept the first one would
    // fail.
    map->curMap->chooseWin = chooseType::choose2;
    hud->ReloadMap = true;
    hud->showChooseBtn(true);
    EXPECT_FALSE(Shown(hud->choose1));
    EXPECT_TRUE(Shown(hud->choose2));

    // The right answer is still set, so it is this flag alone that brings the other button back.
    hud->ReloadMap = false;
    hud->showChooseBtn(true);
    EXPECT_TRUE(Shown(hud->choose1));
    EXPECT_TRUE(Shown(hud->choose2));
    hud->showChooseBtn(false);
    EXPECT_FALSE(Shown(hud->choose1));
}

TEST_F(UiTest, LevelLabelInSpecialPlayUsesTheSeasonalLook) {
    // Level 30 starts on an ordinary map, which gives the plain look to compare with. The
    // chapter's running count of 2 is what later turns the label into "Level 3".
    BuildAndStart({.currentLevel = 30,
                   .chapters = {{.name = "Christmas", .req = 10, .running = 2, .unlocked = 2}},
                   .mapCount = 30,
                   .playOf = {{4, GamePlay::Special}},
                   .store = [](PrefManager& p) {
                       p.fonts = {{"fonts/a.json"}, {"fonts/vi.json"}, {"fonts/xmas.json"}};
                   }});
    auto* outline = hud->level->GetComponent<engine::ui::Outline>();
    EXPECT_EQ(hud->level->text, "Level 30");
    EXPECT_EQ(hud->level->color, hud->normal);
    EXPECT_TRUE(outline->Enabled());
    EXPECT_EQ(hud->level->Font(), "fonts/a.json");

    // The table is indexed from 0, so entry 29 belongs to level 30; 4 is the map set up as Special
    // above.
    pref->levelDes[29] = 4;  // level 30 is the seasonal map now
    // The key has to equal the chapter's name and the map number, which is the same text the HUD
    // keeps in levelNo.
    pref->languageChapter.ListMap.push_back({.Level = "Christmas 4", .texts = {"Wrap it"}});
    map->LoadMap(true, 0, false, false, false);
    EXPECT_EQ(hud->level->text, "Level 3") << "a chapter counts its own steps";
    EXPECT_EQ(hud->levelNo, "Christmas 4");
    EXPECT_EQ(hud->levelReq[1]->text, "Wrap it");
    // Entering the seasonal map changes three things together: the colour, the outline and the
    // font, which moves from the first in the list to the third.
    EXPECT_EQ(hud->level->color, hud->special);
    EXPECT_FALSE(outline->Enabled());
    EXPECT_EQ(hud->level->Font(), "fonts/xmas.json");
    // After the switch the instruction has to stay on the second label, where "Wrap it" was
    // written.
    hud->ShowHideText(true);
    EXPECT_FALSE(Shown(hud->levelReq[0]));
    EXPECT_TRUE(Shown(hud->levelReq[1]));
}

}  // namespace
}  // namespace ui_test
