// The end of a level: timings, parts shown and hidden, chapter progress,
// and the win and lose events.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "level_play_harness.h"

namespace level_play_test {
namespace {

using Strings = std::vector<std::string>;

// Ends a level with WinLevel or LoseLevel and checks what happens at once, what happens as frames
// pass, and what is left in the progress and the event log. Load prepares a normal level, and
// LoadChapter builds on it by setting the chapter progress and loading again in chapter mode. Time
// moves only when a test runs frames, 60 to the second, so each delay can be checked by counting
// them.
class EndSequenceTest : public LevelPlayTest {
  protected:
    void Load(int no, const std::string& fields, const std::string& children = "", int level = 1) {
        listed.clear();
        AddMap(no, R"("dataMapWin": "1,0,0,0")" + (fields.empty() ? "" : ", " + fields), children);
        NewWorld();
        // Twenty levels share the one map, so a test can start at a level such as 12 and still
        // play the map it described.
        MakeScene(4, std::vector<int>(20, no));
        pref->levelChapters = {LevelChapter{.name = "A", .TotalLevel = 5},
                               LevelChapter{.name = "B", .TotalLevel = 5}};
        pref->curProcChapter = {0, 0};
        pref->procChapter = {0, 0};
        pref->chapterUnlocked = {1, 1};
        // Set before LoadMap, so that the level being loaded is the one the events are expected to
        // name.
        pref->SetCurrentLevel(level);
        controller->LoadMap(false, 0, false, false, false);
        capture.Clear();
    }
    // `progress` is the number of steps already done in the chapter and `best` is the record. Both
    // are zero-based counts, so progress 2 means that step 3 is being played.
    void LoadChapter(int chapter, int progress, int best, const std::string& fields = "") {
        Load(40, fields);
        pref->curProcChapter[static_cast<size_t>(chapter)] = progress;
        pref->procChapter[static_cast<size_t>(chapter)] = best;
        // The second load switches to chapter mode and comes after the progress is in place.
        controller->LoadMap(true, chapter, false, false, false);
        capture.Clear();
    }
    // Seconds until an event with this prefix is sent, or -1.
    double SecondsUntilEvent(const std::string& prefix, double limit = 10) {
        // Measures on the world's frame clock, so the result is a whole number of frames. Events
        // are rescanned from the start after each frame; one sent before the call would be
        // reported after the first frame, which is why the loaders clear the log.
        const double start = world->clock().FrameTime();
        while (world->clock().FrameTime() - start < limit) {
            world->Frame();
            for (const std::string& event : Events())
                if (event.rfind(prefix, 0) == 0) return world->clock().FrameTime() - start;
        }
        return -1;
    }
};

TEST_F(EndSequenceTest, TheWinHandsOverAfterThreeSecondsOrLaterWithTheExtraWait) {
    Load(40, "");
    controller->WinLevel();
    // The tolerance is far below the length of a frame, so a handover that comes a single frame
    // early or late fails. The second half adds a waitingTime of 2 and expects exactly two seconds
    // more, 5.1.
    EXPECT_NEAR(SecondsUntilEvent("WIN_LEVEL_"), 3.1, 1e-6);

    Load(40, R"("waitAfterWin": true, "waitingTime": 2)");
    controller->WinLevel();
    EXPECT_NEAR(SecondsUntilEvent("WIN_LEVEL_"), 5.1, 1e-6);
}

TEST_F(EndSequenceTest, TheLossHandsOverAfterHalfASecond) {
    Load(40, "");
    controller->LoseLevel();
    // Play stops within the call itself; only the handover waits.
    EXPECT_FALSE(ui->playing);
    EXPECT_NEAR(SecondsUntilEvent("LOSE_LEVEL_"), 0.5, 1e-6);
    EXPECT_FALSE(controller->scratching->ActiveSelf());
    EXPECT_TRUE(capture.HasFragment(Level::Info, "result banner is not shown"))
        << progress_test::LogText(capture);
}

TEST_F(EndSequenceTest, AnEndSequenceStopsWhenAnotherLevelLoads) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        Load(40, "");
        if (win)
            controller->WinLevel();
        else
            controller->LoseLevel();
        // A tenth of a second in, both sequences are under way but neither has handed over: the
        // loss would do so at 0.5 s and the win at 3.1 s.
        Frames(6);
        controller->LoadMap(false, 0, false, false, false);
        capture.Clear();
        // Over six seconds, well past both handover times, so a sequence that survived the load
        // would show up here.
        Frames(400);
        EXPECT_TRUE(ui->playing) << "the level just loaded is still in play";
        EXPECT_TRUE(controller->scratching->ActiveSelf()) << "the eraser stays for the level just loaded";
        EXPECT_EQ(Events(), Strings{}) << "no end is reported for a level that was left";
    }
}

TEST_F(EndSequenceTest, ANormalWinNamesTheLevelJustPlayedAndOnlyOnce) {
    Load(40, "", "", 12);
    controller->WinLevel();
    // A second win in the same frame must not start a second sequence, which would repeat the
    // events or move the level on to 14.
    controller->WinLevel();
    Frames(400);
    // Level and map numbers are padded to three digits. The event names level 12 although the
    // current level has moved on to 13 by the end.
    EXPECT_EQ(Events(), (Strings{"WIN_LEVEL_012", "WIN_MAP_040"}));
    EXPECT_EQ(pref->CurrentLevel(), 13);
}

TEST_F(EndSequenceTest, ANormalLossNamesLevelAndMap) {
    Load(40, "", "", 7);
    controller->LoseLevel();
    // One second, enough for the half-second handover of a loss.
    Frames(60);
    EXPECT_EQ(Events(), (Strings{"LOSE_LEVEL_007", "LOSE_MAP_040"}));
    // A loss leaves the level where it was, so the same one is played again.
    EXPECT_EQ(pref->CurrentLevel(), 7);
}

TEST_F(EndSequenceTest, AChapterWinCountsTheStepAndRewardsANewBest) {
    // Progress and best are both 2, so the win makes 3 and beats the record. Both lists are then
    // stored, joined with commas, and the untouched chapter 0 keeps its 0.
    LoadChapter(1, 2, 2);
    controller->WinLevel();
    Frames(400);
    EXPECT_EQ(pref->curProcChapter, (std::vector<int>{0, 3}));
    EXPECT_EQ(pref->procChapter, (std::vector<int>{0, 3}));
    EXPECT_EQ(store->GetString("Chapter", ""), "0,3");
    EXPECT_EQ(store->GetString("CurrentChapter", ""), "0,3");
    EXPECT_EQ(Events(), (Strings{"WIN_CHAPTER_1_LEVEL_3"}));
}

TEST_F(EndSequenceTest, ReplayingABestedStepKeepsTheBest) {
    // The win moves progress from 2 to 3, which is still below the best of 4.
    LoadChapter(1, 2, 4);
    // A marker that no real save would write, so any write to the best list shows, even one with
    // unchanged numbers.
    store->SetString("Chapter", "untouched");
    controller->WinLevel();
    Frames(400);
    EXPECT_EQ(pref->curProcChapter, (std::vector<int>{0, 3}));
    EXPECT_EQ(pref->procChapter, (std::vector<int>{0, 4}));
    EXPECT_EQ(store->GetString("Chapter", ""), "untouched");
    EXPECT_EQ(store->GetString("CurrentChapter", ""), "0,3");
}

TEST_F(EndSequenceTest, ChapterLossesNameTheStepTheyFailed) {
    LoadChapter(1, 2, 2);
    controller->LoseLevel();
    Frames(60);
    // The event names step 3, progress 2 plus one, while the progress itself stays at 2.
    EXPECT_EQ(Events(), (Strings{"LOSE_CHAPTER_1_LEVEL_3"}));
    EXPECT_EQ(pref->curProcChapter, (std::vector<int>{0, 2}));
}

TEST_F(EndSequenceTest, SeasonalStepsUseTheirOwnEventNames) {
    // The gamePlay value switches the event names, and the chapter index drops out of them.
    // Progress 0 gives LEVEL_1, counted from one as in the ordinary chapter events.
    LoadChapter(0, 0, 0, R"("gamePlay": "Special")");
    controller->LoseLevel();
    Frames(60);
    EXPECT_EQ(Events(), (Strings{"LOSE_LEVEL_CHRISTMAS_2024_LEVEL_1"}));

    LoadChapter(0, 0, 0, R"("gamePlay": "Special")");
    controller->WinLevel();
    Frames(400);
    EXPECT_EQ(Events(), (Strings{"WIN_LEVEL_CHRISTMAS_2024_LEVEL_1"}));
}

TEST_F(EndSequenceTest, TheWinPlaysTheMapsPartsInTheirOrder) {
    Load(
        40,
        R"("animWin": ["cheer"], "partHideWin": ["gone"], "partShowWin": ["shown"], "partHideAfterWin": ["later"],
               "waitAfterWin": true, "waitingTime": 1, "partHideAfterWin2": "last", "layer": 9,
               "changeLayerAfterWin": "raised", "animShowAfterWin": "shape", "TutorialObj": "hand")",
        R"({"id": "cheer", "name": "Cheer", "active": false, "components": [{"type": "Animator"}]},
            {"id": "gone", "name": "Gone"},
            {"id": "shown", "name": "Shown", "active": false, "components": [{"type": "SpriteRenderer", "fields": {"maskInteraction": "VisibleInsideMask"}}]},
            {"id": "later", "name": "Later"}, {"id": "last", "name": "Last"},
            {"id": "raised", "name": "Raised", "components": [{"type": "SpriteRenderer"}]},
            {"id": "shape", "name": "Shape", "components": [{"type": "ShapeRenderer"}]},
            {"id": "hand", "name": "Hand"})");
    // The tick and the effect start inactive so that the win has to switch them on.
    engine::GameObject* tick = world->CreateObject("Tick");
    tick->SetActive(false);
    controller->Tick = tick;
    engine::GameObject* effect = world->CreateObject("Effect");
    effect->SetActive(false);
    controller->effectsWin = {effect};
    auto active = [this](const char* name) { return MapPart(name)->ActiveSelf(); };

    // No frame runs between this call and the checks down to the tick, so all of these changes
    // have to happen inside WinLevel.
    controller->WinLevel();
    EXPECT_FALSE(active("Gone"));
    EXPECT_FALSE(active("Hand"));
    EXPECT_TRUE(active("Cheer"));
    EXPECT_TRUE(MapPart("Cheer")->GetComponent<engine::Animator>()->IsTriggerSet("Win"));
    EXPECT_TRUE(active("Shown"));
    // The part is loaded with VisibleInsideMask; the win has to reset that as well as activate the
    // part.
    EXPECT_EQ(MapPart("Shown")->GetComponent<engine::SpriteRenderer>()->maskInteraction,
              engine::MaskInteraction::None);
    EXPECT_TRUE(tick->ActiveSelf());
    // partHideAfterWin belongs to the next stage, so the part is still there until 0.1 s.
    EXPECT_TRUE(active("Later"));

    Frames(6);  // 0.1 s
    EXPECT_FALSE(active("Later"));
    EXPECT_TRUE(controller->scratching->ActiveSelf());
    Frames(30);  // 0.6 s
    EXPECT_FALSE(controller->scratching->ActiveSelf());
    // partHideAfterWin2 waits for the extra time and must not go together with the eraser at 0.6
    // s.
    EXPECT_TRUE(active("Last"));
    // 6 + 30 + 60 frames make 1.6 s, just past the stage at 0.6 s plus the waitingTime of 1. The
    // layer value 9 must reach both the sprite and the shape, which are named by different fields.
    Frames(60);  // 1.6 s: after the extra second
    EXPECT_FALSE(active("Last"));
    EXPECT_EQ(MapPart("Raised")->GetComponent<engine::SpriteRenderer>()->sortingOrder, 9);
    EXPECT_EQ(MapPart("Shape")->GetComponent<engine::ShapeRenderer>()->sortingOrder, 9);
    EXPECT_TRUE(effect->ActiveSelf());
}

TEST_F(EndSequenceTest, TheLossShowsItsPartsAndAFace) {
    Load(40,
         R"("animLose": ["sad"], "partHideLose": ["gone"], "partShowLose": ["shown"], "LoseEmoji": "face")",
         R"({"id": "sad", "name": "Sad", "active": false, "components": [{"type": "Animator"}]},
            {"id": "gone", "name": "Gone"},
            {"id": "shown", "name": "Shown", "active": false, "components": [{"type": "SpriteRenderer", "fields": {"maskInteraction": "VisibleOutsideMask"}}]},
            {"id": "face", "name": "Face", "active": false, "components": [{"type": "SpriteRenderer"}]})");
    // Either of the two faces may be picked, so the check at the end accepts both paths.
    controller->emojis = {{"faces/a.png"}, {"faces/b.png"}};
    // No frames are run afterwards: the parts, the trigger and the face all have to change within
    // the call.
    controller->LoseLevel();
    EXPECT_FALSE(MapPart("Gone")->ActiveSelf());
    EXPECT_TRUE(MapPart("Sad")->GetComponent<engine::Animator>()->IsTriggerSet("Lose"));
    EXPECT_EQ(MapPart("Shown")->GetComponent<engine::SpriteRenderer>()->maskInteraction,
              engine::MaskInteraction::None);
    EXPECT_TRUE(MapPart("Face")->ActiveSelf());
    const std::string face = MapPart("Face")->GetComponent<engine::SpriteRenderer>()->SpritePath();
    EXPECT_TRUE(face == "faces/a.png" || face == "faces/b.png") << face;
}

TEST_F(EndSequenceTest, MovingPiecesStopWhereTheOutcomeFindsThem) {
    for (bool win : {true, false}) {
        Load(
            40, R"("PhysicalMap": true, "ObjEraseCanMove": true, "objContain": "pieces")",
            R"({"id": "pieces", "name": "Pieces", "children": [{"name": "Piece", "components": [{"type": "Rigidbody2D"}]}]})");
        win ? controller->WinLevel() : controller->LoseLevel();
        // The piece is found through objContain, not by its own id, and must be Static before a
        // frame has passed, so it cannot drift during the end sequence.
        EXPECT_EQ(MapPart("Pieces/Piece")->GetComponent<engine::Rigidbody2D>()->bodyType,
                  engine::BodyType::Static)
            << win;
    }
}

TEST_F(EndSequenceTest, ShowEffectSwitchesTheWinEffects) {
    Load(40, "");
    engine::GameObject* a = world->CreateObject("A");
    engine::GameObject* b = world->CreateObject("B");
    // The empty entry in the middle must be skipped, and b behind it still has to be switched.
    controller->effectsWin = {a, nullptr, b};
    controller->ShowEffect(false);
    EXPECT_FALSE(a->ActiveSelf() || b->ActiveSelf());
    controller->ShowEffect(true);
    EXPECT_TRUE(a->ActiveSelf() && b->ActiveSelf());
}

}  // namespace
}  // namespace level_play_test
