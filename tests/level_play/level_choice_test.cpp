// Which map a level plays, how its template is found, and what a load sets up.
#include <gtest/gtest.h>

#include "engine/destructible/destructible_splitter.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "level/level_data_check.h"
#include "level/level_list.h"
#include "level/map.h"
#include "level/object_check.h"
#include "level_play_harness.h"
#include "ui/game_popup.h"
#include "ui/setting_popup.h"

namespace level_play_test {
namespace {

using Ints = std::vector<int>;

// Gives consecutive map numbers. Levels count from 1 and entries from 0, so level n plays first +
// n - 1: Table(100, 200) runs from 200 to 299 and level 5 plays 204.
Ints Table(int count, int first) {
    Ints table;
    for (int i = 0; i < count; ++i) table.push_back(first + i);
    return table;
}

// Map fields with four win entries, matching the four check boxes that most scenes here are built
// with. A different count would be reported as a data error by CheckLevelData.
const char* kDrawn = R"("dataMapWin": "1,0,0,0")";

class LevelChoiceTest : public LevelPlayTest {};

// Asking twice for level 5 must give the same map, since a table lookup uses nothing up, unlike a
// draw from the pool. Level 100 reads the last entry, the upper edge of the table.
TEST_F(LevelChoiceTest, LevelsInsideTheTablePlayTheirEntry) {
    AddMap(1, kDrawn);
    MapController& map = MakeScene(4, Table(100, 200));
    pref->SetCurrentLevel(5);
    EXPECT_EQ(map.GetMapForCurrentLevel(), 204);
    EXPECT_EQ(map.GetMapForCurrentLevel(), 204);
    pref->SetCurrentLevel(100);
    EXPECT_EQ(map.GetMapForCurrentLevel(), 299);
}

TEST_F(LevelChoiceTest, LevelsPastTheTableDrawFromThePoolWithoutStoringTheDraw) {
    AddMap(1, kDrawn);
    MapController& map = MakeScene(4, Table(100, 200));
    // One past the 100 entries, so the first level that has to draw.
    pref->SetCurrentLevel(101);
    pref->listCur = {7, 8, 9};
    // The marker is written after listCur is filled. It is not a list of maps, so a draw that
    // saved the pool would overwrite it and fail the last check.
    const std::string storedPool = "stored before the draw";
    store->SetString("GetCurList", storedPool);

    const int first = map.GetMapForCurrentLevel();
    const int second = map.GetMapForCurrentLevel();
    EXPECT_NE(first, second) << "each draw takes its map out of the pool";
    EXPECT_EQ(pref->listCur.size(), 1u);
    for (int drawn : {first, second}) EXPECT_TRUE(drawn >= 7 && drawn <= 9) << drawn;
    EXPECT_EQ(store->GetString("GetCurList", ""), storedPool);
}

// Level 7 is one past the six entries and the pool is empty, so the draw must refill it first. One
// map left after one draw means the refill brought in two, as many as one of the two lists holds.
// The range 3 to 6 spans both lists because the test does not fix which of them is used.
TEST_F(LevelChoiceTest, AnEmptyPoolIsRefilledBeforeTheDraw) {
    AddMap(1, kDrawn);
    MapController& map = MakeScene(4, {1, 2, 3, 4, 5, 6});
    pref->listRan1 = {3, 4};
    pref->listRan2 = {5, 6};
    pref->listCur.clear();
    pref->SetCurrentLevel(7);
    const int drawn = map.GetMapForCurrentLevel();
    EXPECT_TRUE(drawn >= 3 && drawn <= 6) << drawn;
    EXPECT_EQ(pref->listCur.size(), 1u);
}

// Four digits is a minimum width: 7 is padded to 0007, while 12345 keeps all its digits. The
// template's own name carries the folder prefix, whereas gamelevel holds the bare level name.
TEST_F(LevelChoiceTest, TemplatesAreLookedUpByTheFourDigitName) {
    AddMap(7, kDrawn);
    AddMap(12345, kDrawn);
    MapController& map = MakeScene(4, {7});
    EXPECT_EQ(LevelTemplateName(7), "Level 0007");
    EXPECT_EQ(LevelTemplateName(12345), "Level 12345");

    const engine::Template* seven = map.FindMap(7, false, 0);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->Name(), "levels/Level 0007");
    EXPECT_EQ(map.gamelevel, "Level 0007");
    const engine::Template* big = map.FindMap(12345, false, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Name(), "levels/Level 12345");
}

TEST_F(LevelChoiceTest, AMissingTemplateInsideTheTableFallsBackToTheFirstMapOfTheTable) {
    // Level 2 plays map 9, which the list names without a template: the
    // redraw gives map 9 again, so the load falls back instead of recursing.
    ListWithoutTemplate(9);
    // Map 4 is listed before map 5, but the table starts with 5. Expecting 5 below therefore shows
    // that the fallback follows the order of the table, not that of the list.
    AddMap(4, kDrawn);
    AddMap(5, kDrawn);
    MapController& map = MakeScene(4, {5, 9, 4});
    pref->SetCurrentLevel(2);
    // The load must log exactly one error, so lines left from building the scene are dropped
    // before counting.
    capture.Clear();

    map.LoadMap(false, 0, false, false, false);

    ASSERT_TRUE(map.curMap);
    EXPECT_EQ(map.curMap->no, 5);
    // The fallback is stored as the current map too, so the stored number agrees with the map that
    // was really loaded.
    EXPECT_EQ(pref->CurrentMap(), 5);
    EXPECT_EQ(capture.Count(Level::Error), 1u) << progress_test::LogText(capture);
    EXPECT_TRUE(capture.HasFragment(Level::Error, "Level 0009")) << progress_test::LogText(capture);
}

// Neither map of the table has a template, so the fallback within the table fails as well. Map 21
// is not in the table and can be reached only through the list of templates.
TEST_F(LevelChoiceTest, WithoutTableMapsTheFirstListedTemplateIsPlayed) {
    ListWithoutTemplate(9);
    ListWithoutTemplate(3);
    AddMap(21, kDrawn);
    MapController& map = MakeScene(4, {9, 3});
    pref->SetCurrentLevel(1);
    map.LoadMap(false, 0, false, false, false);
    ASSERT_TRUE(map.curMap);
    EXPECT_EQ(map.curMap->no, 21);
    EXPECT_EQ(pref->CurrentMap(), 21);
}

TEST_F(LevelChoiceTest, AListWithoutAnyTemplateLoadsNothingAndSaysSo) {
    ListWithoutTemplate(1);
    MapController& map = MakeScene(4, {1});
    capture.Clear();
    map.LoadMap(false, 0, false, false, false);
    // Lets the controller go through ordinary frames while it has no current map.
    Frames(2);
    EXPECT_FALSE(map.curMap);
    EXPECT_TRUE(capture.HasFragment(Level::Error, "no template at all")) << progress_test::LogText(capture);
    // Nothing else crashes on the empty level either.
    map.CheckDone();
    map.ActiveMap();
    map.HintShow();
    map.RunHint();
    map.ChooseFunc(chooseType::choose1);
    EXPECT_FALSE(map.isStarted());
    EXPECT_FALSE(map.isEnd());
}

// The last argument of LoadMap makes the stored map win over the table. Level 3 would play map 8
// by its entry, yet the stored map 3 is loaded.
TEST_F(LevelChoiceTest, PickLevelKeepsTheStoredMap) {
    AddMap(3, kDrawn);
    AddMap(8, kDrawn);
    MapController& map = MakeScene(4, {8, 8, 8});
    pref->SetCurrentLevel(3);
    pref->SetCurrentMap(3);
    map.LoadMap(false, 0, false, false, true);
    ASSERT_TRUE(map.curMap);
    EXPECT_EQ(map.curMap->no, 3);
}

TEST_F(LevelChoiceTest, TheCloneIsPlacedUnderTheContainerAndTheOldOneGoes) {
    AddMap(1, kDrawn);
    AddMap(2, kDrawn);
    MapController& map = MakeScene(4, {1, 2});
    map.LoadMap(false, 0, false, false, false);
    // A Ref can still be tested after its object is destroyed and then reads as false. A plain
    // pointer would dangle after the second load.
    engine::Ref<engine::GameObject> first = &map.curMap->gameObject();
    EXPECT_EQ(first->Parent(), map.objContain.Get());
    EXPECT_EQ(first->transform().LocalScale(), engine::Vec3(0.9f, 0.9f, 0.9f));

    pref->SetCurrentLevel(2);
    map.LoadMap(false, 0, false, false, false);
    // The old clone is checked after a frame, which leaves room for a destruction that is finished
    // at the end of the frame.
    Frames(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(map.curMap);
    EXPECT_EQ(map.curMap->no, 2);
    EXPECT_EQ(map.objContain->ChildCount(), 1u);
}

// The ball starts at x = -3 with radius 0.3, clear of the goal's 1 by 1 trigger, and has no
// gravity to move it. The first round is therefore won only once the test puts the ball into the
// goal.
TEST_F(LevelChoiceTest, TheMapLeftBehindMeetsNothingOfTheFreshOne) {
    // A won map played again: its ball still lies in the goal where the
    // fresh copy's goal appears.
    AddMap(5, R"("PhysicalMap": true, "dataMapWin": "1", "ObjWin": ["goal"])",
           R"({"id": "goal", "name": "Goal", "components": [
                  {"type": "BoxCollider2D", "fields": {"size": [1, 1], "isTrigger": true}},
                  {"type": "ObjectCheck", "fields": {"checkWinLoseObj": true}}]},
              {"name": "Ball", "tag": "ObjectTarget", "position": [-3, 0], "components": [
                  {"type": "CircleCollider2D", "fields": {"radius": 0.3}},
                  {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}]})");
    MapController& map = MakeScene(0, {5});
    map.LoadMap(false, 0, false, false, false);
    Frames(1);
    engine::GameObject* goal = MapPart("Goal");
    MapPart("Ball")->transform().SetPosition(goal->transform().Position());
    // The overlap has to pass through the physics step before the goal can report it, so the win
    // is not expected right after the move.
    Frames(2);
    ASSERT_FALSE(ui->playing) << "the ball in the goal wins";

    map.LoadMap(false, 0, false, false, false);
    // Gives the old ball, if it were still colliding, several frames to touch the new trigger.
    Frames(3);
    EXPECT_TRUE(ui->playing) << "the fresh copy was won by the ball of the one before";
    // MapPart searches the current map, so this is the goal of the fresh copy, not the one that
    // was won.
    EXPECT_FALSE(MapPart("Goal")->GetComponent<ObjectCheck>()->active);
}

TEST_F(LevelChoiceTest, ALoadFillsTheBoxesForItsKindOfMap) {
    AddMap(1, R"("dataMapWin": "1,2,0,1", "dataMapLose": "0,0,1,0")");
    AddMap(2, R"("gamePlay": "Story")");
    AddMap(3, R"("PhysicalMap": true, "dataMapWin": "1", "dataCap": "2,1,0,1")");
    MapController& map = MakeScene(4, {1, 2, 3});

    map.LoadMap(false, 0, false, false, false);
    for (size_t i = 0; i < 4; ++i) {
        // The win data goes to status and the lose data to status2, entry by entry. The
        // parentheses around the Ints expression keep the macro from splitting its arguments at
        // the commas inside the braces.
        EXPECT_EQ(map.boxesMap[i]->status, (Ints{1, 2, 0, 1}[i]));
        EXPECT_EQ(map.boxesMap[i]->status2, (Ints{0, 0, 1, 0}[i]));
        EXPECT_FALSE(map.boxesMap[i]->active);
    }
    EXPECT_EQ(map.loseEvent, (Ints{0, 0, 1, 0}));
    EXPECT_TRUE(map.scratching->ActiveSelf());

    pref->SetCurrentLevel(2);
    map.LoadMap(false, 0, false, false, false);
    for (auto& box : map.boxesMap) EXPECT_TRUE(box->active) << "a story step counts every box as erased over";
    EXPECT_FALSE(map.scratching->ActiveSelf());

    pref->SetCurrentLevel(3);
    map.LoadMap(false, 0, false, false, false);
    EXPECT_EQ(map.capEvent, (Ints{2, 1, 0, 1}));
    // On a physical map the boxes take their status from dataCap. dataMapWin has a single entry
    // here and could not have produced these four values.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(map.boxesMap[i]->status, (Ints{2, 1, 0, 1}[i]));
}

TEST_F(LevelChoiceTest, APhysicalMapWithoutActivationDataKeepsTheBoxesAndSplitsItsPieces) {
    AddMap(3, R"("PhysicalMap": true, "dataMapWin": "1", "ObjCanErase": ["rock", "stone"])",
           R"({"id": "rock", "name": "Rock"}, {"id": "stone", "name": "Stone",
               "components": [{"type": "DestructibleSplitter", "fields": {"minPixels": 7}}]})");
    MapController& map = MakeScene(4, {3});
    // Presets a value that the map's data does not contain. This physical map has no dataCap, so
    // the load must leave every box at 2 instead of reading dataMapWin into it.
    for (auto& box : map.boxesMap) box->status = 2;
    capture.Clear();
    map.LoadMap(false, 0, false, false, false);
    for (auto& box : map.boxesMap) EXPECT_EQ(box->status, 2);
    // Rock comes without a splitter, so finding one shows that the load adds it to objects named
    // in ObjCanErase. Stone brings its own, and its minPixels of 7 must survive.
    EXPECT_NE(MapPart("Rock")->GetComponent<engine::DestructibleSplitter>(), nullptr);
    auto splitters = MapPart("Stone")->GetComponents<engine::DestructibleSplitter>();
    ASSERT_EQ(splitters.size(), 1u) << "an existing splitter is kept, not doubled";
    EXPECT_EQ(splitters[0]->minPixels, 7);
    // dataMapWin "1" is shorter than the grid: an authoring error, named.
    EXPECT_TRUE(capture.Has(Level::Error, "levels/Level 0003: dataMapWin: 1 entries for 4 boxes"))
        << progress_test::LogText(capture);
}

// A load normally starts play. With the settings popup shown it must leave playing false, and the
// same load with the popup closed sets it to true.
TEST_F(LevelChoiceTest, SettingsPopupHoldsPlayBack) {
    AddMap(1, kDrawn);
    MapController& map = MakeScene(4, {1});
    auto* settings = world->CreateObject("Settings")->AddComponent<SettingPopup>();
    ui->setting = settings;
    settings->show = true;
    ui->playing = false;
    map.LoadMap(false, 0, false, false, false);
    EXPECT_FALSE(ui->playing);
    settings->show = false;
    map.LoadMap(false, 0, false, false, false);
    EXPECT_TRUE(ui->playing);
}

TEST_F(LevelChoiceTest, ALoadResetsThePerLevelFlags) {
    AddMap(1, kDrawn);
    MapController& map = MakeScene(4, {1});
    // Each flag starts at the opposite of its expected value, so a load that skipped one of them
    // would fail the test.
    map.hinting = map.erasedSth = map.drawnOne = map.activePhysicMap = map.activeMap = true;
    ui->canInteract = false;
    ui->doneChapter = true;
    map.LoadMap(false, 0, false, false, false);
    EXPECT_FALSE(map.hinting || map.erasedSth || map.drawnOne || map.activePhysicMap || map.activeMap);
    EXPECT_TRUE(ui->canInteract);
    EXPECT_FALSE(ui->doneChapter);
    EXPECT_TRUE(pref->isCurGameNormal());
}

// The template stores the hand as inactive, so finding it active proves that the load showed it.
// In test mode the new clone keeps the inactive state from the template, and nothing carries over
// from the first clone.
TEST_F(LevelChoiceTest, TheTutorialShowsAtLoadExceptInTestMode) {
    AddMap(1, R"("dataMapWin": "1,0,0,0", "TutorialObj": "hand")",
           R"({"id": "hand", "name": "Hand", "active": false})");
    MapController& map = MakeScene(4, {1});
    map.LoadMap(false, 0, false, false, false);
    EXPECT_TRUE(MapPart("Hand")->ActiveSelf());
    ui->testMode = true;
    map.LoadMap(false, 0, false, false, false);
    Frames(1);
    EXPECT_FALSE(MapPart("Hand")->ActiveSelf());
}

// ---- Play events -------------------------------------------------------------

class PlayEventsTest : public LevelPlayTest {
  protected:
    void SetUp() override {
        AddMap(42, kDrawn);
        AddMap(43, R"("gamePlay": "Special", "dataMapWin": "1,0,0,0")");
        // A chapter's own maps, outside the level table.
        AddMap(56, kDrawn);
        AddMap(57, kDrawn);
        // The table covers maps 42 to 51, of which 42 and 43 have templates: level 1 plays 42 and
        // level 2 plays 43. Maps 56 and 57 lie outside it, so they can be reached only through a
        // chapter's own list.
        MakeScene(4, Table(10, 42));
        pref->levelChapters = {LevelChapter{.name = "A", .TotalLevel = 5},
                               LevelChapter{.name = "B", .TotalLevel = 5},
                               LevelChapter{.name = "C", .TotalLevel = 5}};
        pref->curProcChapter = {0, 0, 0};
        pref->procChapter = {0, 0, 0};
        // The chapters are already unlocked, so the loads in these tests do not stop to announce
        // one.
        pref->chapterUnlocked = {1, 1, 1};
        pref->chapterReq = {50, 60, 70};
    }
};

// The fourth argument of LoadMap adds the event for opening the game, ahead of the two play
// events. The third marks a reload and suppresses them all. Level and map numbers are padded to
// three digits.
TEST_F(PlayEventsTest, NormalLevelsNameLevelThenMap) {
    pref->SetCurrentLevel(1);
    // Events() reads the captured log, so it must be cleared before each load or the events of the
    // load before would be counted again.
    capture.Clear();
    controller->LoadMap(false, 0, false, true, false);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"OPEN_GAME_IN_LEVEL_001", "PLAY_LEVEL_001", "PLAY_MAP_042"}));
    capture.Clear();
    controller->LoadMap(false, 0, false, false, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"PLAY_LEVEL_001", "PLAY_MAP_042"}));
    capture.Clear();
    controller->LoadMap(false, 0, true, false, false);
    EXPECT_TRUE(Events().empty()) << "a reload sends nothing";
}

// The stored step counts from zero and the event from one, so 3 becomes 4. The chapter index is
// not shifted: chapter 2 stays 2 in the name.
TEST_F(PlayEventsTest, ChaptersNameTheStepFromOne) {
    pref->curProcChapter = {0, 0, 3};
    capture.Clear();
    controller->LoadMap(true, 2, false, false, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"PLAY_CHAPTER_2_4"}));

    // Puts a map of the Special kind into the first table entry. The same chapter load then sends
    // a differently named event, still with the stored step 3 shown as 4.
    pref->levelDes[0] = 43;
    pref->curProcChapter = {3, 0, 0};
    capture.Clear();
    controller->LoadMap(true, 0, false, false, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"PLAY_LEVEL_CHRISTMAS_2024_LEVEL_4"}));
}

TEST_F(PlayEventsTest, AChapterWithItsOwnMapsPlaysTheMapOfTheStep) {
    pref->levelChapters[1].maps = {57, 56, 57, 56, 57};
    pref->SetCurrentLevel(1);
    struct Case {
        int chapter;
        int step;
        int map;
    };
    const Case cases[] = {
        {1, 0, 57}, {1, 1, 56},
        {1, 4, 57}, {1, 7, 57},  // a pass stored past the list starts the chapter's maps again
        {0, 2, 42},              // no list of its own: the normal level's map, as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " step " << c.step);
        // Clears the progress of every chapter first, so a step set by an earlier case cannot
        // affect this one.
        pref->curProcChapter = {0, 0, 0};
        pref->curProcChapter[static_cast<size_t>(c.chapter)] = c.step;
        controller->LoadMap(true, c.chapter, false, false, false);
        ASSERT_TRUE(controller->curMap);
        EXPECT_EQ(controller->curMap->no, c.map);
        EXPECT_EQ(pref->CurrentMap(), c.map);
    }
    controller->LoadMap(false, 0, false, false, false);
    EXPECT_EQ(controller->curMap->no, 42) << "back in the normal sequence the level's map returns";
    // Playing chapters must not move the normal sequence, so the current level is still the one
    // set before the loop.
    EXPECT_EQ(pref->CurrentLevel(), 1);
}

// ---- Chapter displays --------------------------------------------------------

class ChapterDisplayTest : public LevelPlayTest {
  protected:
    void SetUp() override {
        AddMap(1, kDrawn);
        // With parentheses this is thirty entries of 1, not the two entries 30 and 1. Every level
        // up to 30 therefore plays map 1, the one template written here.
        MakeScene(4, Ints(30, 1));
        pref->levelChapters = {LevelChapter{.name = "A", .iconChap = {"a.png"}, .TotalLevel = 5},
                               LevelChapter{.name = "B", .iconChap = {"b.png"}, .TotalLevel = 5}};
        pref->curProcChapter = {0, 0};
        pref->procChapter = {0, 0};
        pref->chapterUnlocked = {0, 0};
        pref->chapterReq = {9, 9};
    }
};

// The announcement shows as a paused UI. With a requirement of 9 it comes on level 10 exactly, not
// on 9 or 11. It is also left out when the chapters are already unlocked or when isShowNoti is
// set.
TEST_F(ChapterDisplayTest, AChapterIsAnnouncedOnTheLevelAfterItsRequirement) {
    struct Case {
        int level;
        std::vector<int> unlocked;
        bool suppressed;
        bool announced;
    };
    const Case cases[] = {
        {10, {0, 0}, false, true},  {9, {0, 0}, false, false}, {11, {0, 0}, false, false},
        {10, {1, 1}, false, false}, {10, {0, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        pref->SetCurrentLevel(c.level);
        pref->chapterUnlocked = c.unlocked;
        controller->isShowNoti = c.suppressed;
        // An announced case leaves the UI paused, which would make the next case look announced as
        // well.
        ui->pausing = false;
        controller->LoadMap(false, 0, false, false, false);
        EXPECT_EQ(ui->pausing, c.announced);
    }
}

TEST_F(ChapterDisplayTest, EarlyLevelsAnnounceNothing) {
    // By the requirement alone, level 2 would announce the first chapter (1 + 1) and level 1 the
    // second (0 + 1). The test expects the first two levels to stay quiet all the same.
    pref->chapterReq = {1, 0};
    for (int level : {1, 2}) {
        pref->SetCurrentLevel(level);
        ui->pausing = false;
        controller->LoadMap(false, 0, false, false, false);
        EXPECT_FALSE(ui->pausing) << level;
    }
}

// The HUD parts a load touches: the bonus icon, the chapter bar and stars.
class HudDisplayTest : public ChapterDisplayTest {
  protected:
    void SetUp() override {
        ChapterDisplayTest::SetUp();
        Frames(1);  // the UI controller has started; the HUD comes in afterwards
        engine::GameObject* hudObject = world->CreateObject("HUD");
        // The object is switched off before the popup is added, so the popup's fields are filled
        // in while it is inactive.
        hudObject->SetActive(false);
        hud = hudObject->AddComponent<GamePopup>();
        hud->iconBonus = world->CreateObject("Icon")->AddComponent<engine::ui::Image>();
        // The icon must start hidden, because a chapter icon is drawn when the bonus icon changes
        // from hidden to shown.
        hud->iconBonus->gameObject().SetActive(false);
        hud->ChapterProcess = world->CreateObject("Bar")->AddComponent<engine::ui::Slider>();
        // Five stars match the TotalLevel of 5 in both chapters, one star per step.
        for (int i = 0; i < 5; ++i)
            hud->starsChapter.push_back(world->CreateObject("Star " + std::to_string(i)));
        ui->gamePlay = hud;
    }
    std::vector<bool> Stars() const {
        std::vector<bool> shown;
        for (auto& star : hud->starsChapter) shown.push_back(star->ActiveSelf());
        return shown;
    }
    // Not owned: the component belongs to the world the fixture holds.
    GamePopup* hud = nullptr;
};

TEST_F(HudDisplayTest, TheBonusIconShowsFromLevelThreeWithOneChapterIconWhileShown) {
    engine::GameObject& icon = hud->iconBonus->gameObject();
    for (int level : {1, 2}) {
        pref->SetCurrentLevel(level);
        controller->LoadMap(false, 0, false, false, false);
        EXPECT_FALSE(icon.ActiveSelf()) << level;
    }
    pref->SetCurrentLevel(3);
    controller->LoadMap(false, 0, false, false, false);
    EXPECT_TRUE(icon.ActiveSelf());
    const std::string chosen = hud->iconBonus->SpritePath();
    EXPECT_TRUE(chosen == "a.png" || chosen == "b.png") << chosen;
    // This name belongs to neither chapter, so a second draw would replace it whichever icon it
    // picked.
    hud->iconBonus->SetSprite("kept");
    controller->LoadMap(false, 0, false, false, false);
    EXPECT_EQ(hud->iconBonus->SpritePath(), "kept") << "no new draw while the icon stays shown";
    controller->LoadMap(true, 0, false, false, false);
    EXPECT_FALSE(icon.ActiveSelf()) << "chapter levels hide it";
}

TEST_F(HudDisplayTest, AChapterLoadShowsItsProgressOnTheBarAndStars) {
    pref->curProcChapter = {0, 3};
    // Star 4 starts shown and star 0 hidden, the reverse of what is expected, so the load must
    // both show reached stars and hide the others.
    hud->starsChapter[4]->SetActive(true);
    hud->starsChapter[0]->SetActive(false);
    controller->LoadMap(true, 1, false, false, false);
    // Step 3 of a chapter with 5 levels gives 3 / 5 = 0.6, and the first three stars match it.
    EXPECT_FLOAT_EQ(hud->ChapterProcess->Value(), 0.6f);
    EXPECT_EQ(Stars(), (std::vector<bool>{true, true, true, false, false}));
}

// ---- Level data limits -------------------------------------------------------

TEST(LevelDataCheckTest, EachBrokenLimitIsNamedByItsField) {
    struct Case {
        GamePlay kind;
        const char *win, *lose, *cap;
        std::vector<std::string> problems;
    };
    // All cases are checked against four boxes, and entries are numbered from zero: in "0,1,,0"
    // the empty one is entry 2. Five win entries are accepted, so only a list that is too short is
    // a problem. Empty lose and cap data pass, while empty win data passes only for a story step,
    // whose lose data is not checked either.
    const Case cases[] = {
        {GamePlay::Erase, "1,0,2,0", "", "", {}},
        {GamePlay::Story, "", "x", "", {}},
        {GamePlay::Erase, "", "", "", {"dataMapWin: empty on a map that is not a story step"}},
        {GamePlay::Erase, "1,0,2", "", "", {"dataMapWin: 3 entries for 4 boxes"}},
        {GamePlay::Erase, "1,0,2,0", "0,a,0,0", "", {"dataMapLose: entry 1 is not a number"}},
        {GamePlay::Special, "1,0,2,0,1", "", "0,1,,0", {"dataCap: entry 2 is not a number"}},
        {GamePlay::Erase, "1,0,2,0", "", "7", {"dataCap: 1 entries for 4 boxes"}},
    };
    for (const Case& c : cases) {
        Map map;
        map.gamePlay = c.kind;
        map.dataMapWin = c.win;
        map.dataMapLose = c.lose;
        map.dataCap = c.cap;
        // Compares the whole list, so an unexpected extra problem fails a case just as a missing
        // one does.
        EXPECT_EQ(CheckLevelData(map, 4), c.problems) << c.win << " / " << c.lose << " / " << c.cap;
    }
}

// A bad or empty entry keeps its place as 0, so the entries after it still belong to the same
// boxes: "1,x,2,,1" gives five values. Empty text gives no entries at all, not a single zero.
TEST(LevelDataCheckTest, BadEntriesReadAsZero) {
    EXPECT_EQ(ReadLevelData(""), Ints{});
    EXPECT_EQ(ReadLevelData("1,x,2,,1"), (Ints{1, 0, 2, 0, 1}));
}

// ---- The list file -------------------------------------------------------------

TEST_F(LevelChoiceTest, ListProblemsNameTheFileAndPointer) {
    AddMap(1, kDrawn);
    // Called for the library it builds, which then reads the broken list. Only Level 0001 was
    // written, so Level 0002 has no template to find.
    MakeScene(4, {1});
    progress_test::WriteFile(
        content / "lists" / "bad.json",
        R"({"maxLevelNormal": "many", "Level": [{"name": "Level 0001", "Level": "levels/Level 0001"},
                                 {"name": 5}, {"name": "Level 0002", "Level": "levels/Level 0002"}, 3]})");
    std::vector<engine::ContentError> errors;
    LevelList list = LevelList::Load(*library, "lists/bad.json", errors);
    // Of four entries, the one with a numeric name and the bare 3 are dropped. Positions therefore
    // shift: list.Level[1] is the entry the errors call /Level/2.
    ASSERT_EQ(list.Level.size(), 2u);
    EXPECT_NE(list.Level[0].Level, nullptr);
    EXPECT_EQ(list.Level[1].Level, nullptr) << "kept without a template";
    EXPECT_EQ(list.Level[1].templateName, "levels/Level 0002");
    std::vector<std::string> where;
    for (const auto& error : errors) {
        EXPECT_EQ(error.file, "lists/bad.json");
        where.push_back(error.jsonPath);
    }
    // The pointers use positions in the JSON file, not in the kept list, and are expected in file
    // order.
    EXPECT_EQ(where,
              (std::vector<std::string>{"/maxLevelNormal", "/Level/1/name", "/Level/2/Level", "/Level/3"}));

    // The vector is used again, so it is emptied to make the count below belong to the missing
    // file alone.
    errors.clear();
    LevelList missing = LevelList::Load(*library, "lists/none.json", errors);
    EXPECT_TRUE(missing.Level.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "lists/none.json");
}

TEST_F(LevelPlayTest, AControllerWithoutTemplatesOrStoreSaysWhyAndLoadsNothing) {
    // A world of its own, given neither templates nor a store. MakeScene is not called here, so
    // the fixture supplies only the log capture.
    engine::World bare;
    MapController* lone = nullptr;
    {
        // The batch holds back activation until its scope ends, so the controller starts with its
        // list path already set. The template error is therefore expected after the block.
        engine::World::ActivationBatch batch(bare);
        lone = bare.CreateObject("MapController")->AddComponent<MapController>();
        lone->LevelAsset.path = "lists/levels.json";
    }
    EXPECT_TRUE(capture.HasFragment(Level::Error, "no template library")) << progress_test::LogText(capture);
    capture.Clear();
    lone->LoadMap(false, 0, false, false, false);
    EXPECT_TRUE(capture.HasFragment(Level::Error, "no progress store")) << progress_test::LogText(capture);
    EXPECT_FALSE(lone->curMap);
}

}  // namespace
}  // namespace level_play_test
