// Win and lose detection: drawn patterns, physical sensors and countdowns,
// story answers.
#include <gtest/gtest.h>

#include "engine/anim/animation_clip_set.h"
#include "engine/anim/animator.h"
#include "engine/render/shape_renderer.h"
#include "level/object_check.h"
#include "level/object_move.h"
#include "level_play_harness.h"

namespace level_play_test {
namespace {

// Checks how a level is decided: CheckDone compares boxes or reads sensors, the countdown
// sequences decide when their time is up, and a story answer decides through its animation. A test
// adds its maps and the scene first, then calls Load, triggers the judgement and lets Outcome play
// on until the events name the result. ui->playing is the state they share: a verdict ends it, and
// nothing is judged once it is false. StoryTest reuses these helpers for a chapter step.
class JudgeTest : public LevelPlayTest {
  protected:
    // Loads the map and plays it until the end-of-level handover, which
    // sends the win or lose events; "undone" when play is still running.
    std::string Outcome(int frames = 240) {
        // 240 frames are four seconds, enough for the handover of a win after about three seconds
        // and of a loss after half a second.
        Frames(frames);
        for (const std::string& event : Events()) {
            if (event.rfind("WIN_LEVEL_", 0) == 0) return "win";
            if (event.rfind("LOSE_LEVEL_", 0) == 0) return "lose";
        }
        // "stopped" means that play has ended but no event was sent, which keeps a missing
        // handover apart from an attempt that is still open.
        return ui->playing ? "undone" : "stopped";
    }
    // Only loads; the map and the scene have to exist already. Calling it again replays the same
    // level in the same world, which the countdown tests rely on.
    void Load() {
        controller->LoadMap(false, 0, false, false, false);
        capture.Clear();
    }
    // Seconds from now until play stops, or -1 within `limit`.
    double SecondsUntilPlayStops(double limit) {
        const double start = world->clock().FrameTime();
        while (world->clock().FrameTime() - start < limit) {
            world->Frame();
            if (!ui->playing) return world->clock().FrameTime() - start;
        }
        // A negative result is far from any expected time, so a countdown that never ends fails
        // the comparison.
        return -1;
    }
};

TEST_F(JudgeTest, DrawnMapsCompareTheErasedBoxesWithTheirPatterns) {
    struct Case {
        const char* lose;
        std::vector<bool> erased;
        const char* outcome;
    };
    // The win pattern "1,1,0,2" needs boxes 0 and 1 erased and box 3 untouched, while box 2 does
    // not matter. In the sixth case box 1 is missing, so the win fails, and the erased box 2 then
    // meets the lose pattern. The last case fits both patterns and counts as a win.
    const Case cases[] = {
        {"", {true, true, false, false}, "win"},
        {"", {true, true, true, false}, "win"},  // 0 sets no condition
        {"", {true, true, false, true}, "undone"},
        {"", {true, false, false, false}, "undone"},
        {"0,0,1,0", {false, false, true, false}, "lose"},
        {"0,0,1,0", {true, false, true, false}, "lose"},
        {"0,0,1,0", {false, false, false, true}, "undone"},
        {"0,0,1,0", {true, true, true, false}, "win"},  // the win pattern is judged first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "lose pattern '" << c.lose << "', erased " << testing::PrintToString(c.erased));
        listed.clear();
        AddMap(1, std::string(R"("dataMapWin": "1,1,0,2", "dataMapLose": ")") + c.lose + "\"");
        NewWorld();
        MakeScene(4, {1});
        Load();
        SetBoxes(c.erased);
        controller->CheckDone();
        EXPECT_EQ(Outcome(), c.outcome);
    }
}

TEST_F(JudgeTest, AnUndoneAttemptClearsTheBoxesAndBringsTheTutorialBack) {
    AddMap(1, R"("dataMapWin": "1,1,0,2", "TutorialObj": "hand")", R"({"id": "hand", "name": "Hand"})");
    MakeScene(4, {1});
    Load();
    // Hides the hand as if a stroke had begun, so that CheckDone has to bring it back.
    MapPart("Hand")->SetActive(false);
    // Wrong in two ways for "1,1,0,2": box 1 is missing and the forbidden box 3 is erased.
    SetBoxes({true, false, false, true});
    controller->CheckDone();
    EXPECT_TRUE(ui->playing);
    for (auto& box : controller->boxesMap) EXPECT_FALSE(box->active);
    EXPECT_TRUE(MapPart("Hand")->ActiveSelf());
}

TEST_F(JudgeTest, AReleaseOverNoBoxWinsWhenThePatternAsksForNothingErased) {
    // No entry is 1, so nothing has to be erased, and the two entries of 2 hold because no box was
    // touched.
    AddMap(1, R"("dataMapWin": "0,2,0,2")");
    MakeScene(4, {1});
    Load();
    controller->CheckDone();
    EXPECT_EQ(Outcome(), "win");
}

TEST_F(JudgeTest, NoOutcomeIsAppliedOnceThePlayHasStopped) {
    // This pattern sets no condition and would win at once, so the missing outcome can only come
    // from play having stopped.
    AddMap(1, R"("dataMapWin": "0,0,0,0")");
    MakeScene(4, {1});
    Load();
    ui->playing = false;
    controller->hinting = true;
    controller->CheckDone();
    // The judgement has to leave before it touches the hint; otherwise the flag would be cleared
    // here.
    EXPECT_TRUE(controller->hinting);
    Frames(240);
    EXPECT_TRUE(Events().empty());
}

TEST_F(JudgeTest, PhysicalMapsLoseOnAnActiveLoseSensorExceptMapFifty) {
    const char* sensors =
        R"({"id": "lose", "name": "Lose", "components": [{"type": "ObjectCheck", "fields": {"checkWinLoseObj": true}}]})";
    // The same active lose sensor ends map 5 in a loss, while CheckDone on map 50 passes over it
    // and wins.
    for (int no : {5, 50}) {
        SCOPED_TRACE(no);
        listed.clear();
        AddMap(no, R"("PhysicalMap": true, "dataMapWin": "1", "ObjLose": ["lose"])", sensors);
        NewWorld();
        MakeScene(0, {no});
        Load();
        MapPart("Lose")->GetComponent<ObjectCheck>()->active = true;
        controller->CheckDone();
        EXPECT_EQ(Outcome(), no == 50 ? "win" : "lose");
    }
}

TEST_F(JudgeTest, AMultiStrokeJudgementReleasesTheHeldObjects) {
    // "free" is listed as movable but has no ObjectMove, so the release must cope with an entry
    // that lacks the component.
    AddMap(
        6,
        R"("PhysicalMap": true, "CanDrawMultiply": true, "dataMapWin": "1", "dataCap": "1,1", "ObjCanMove": ["held", "free"])",
        R"({"id": "held", "name": "Held", "components": [{"type": "ObjectMove"}]}, {"id": "free", "name": "Free"})");
    MakeScene(2, {6});
    Load();
    // No box has been erased, so it is the judgement that releases the held object and not the
    // count of marked boxes.
    controller->CheckDone();
    EXPECT_TRUE(MapPart("Held")->GetComponent<ObjectMove>()->ForceActive);
}

TEST_F(JudgeTest, JudgingMapZeroPutsItsHintPartsBack) {
    // The part starts visible with its renderer off, the state a blink can leave it in. The
    // judgement has to hide the object and also turn the renderer back on, or the part would be
    // invisible when the next hint shows it.
    AddMap(0, R"("dataMapWin": "0", "partHint": ["part"])",
           R"({"id": "part", "name": "Part", "components": [{"type": "ShapeRenderer", "enabled": false}]})");
    MakeScene(1, {0});
    Load();
    controller->hinting = true;
    controller->CheckDone();
    EXPECT_FALSE(controller->hinting);
    EXPECT_FALSE(MapPart("Part")->ActiveSelf());
    EXPECT_TRUE(MapPart("Part")->GetComponent<engine::ShapeRenderer>()->Enabled());
}

// ---- Countdowns ----------------------------------------------------------------

TEST_F(JudgeTest, TheEndOfGameCountdownWinsAfterFiveSecondsOrThreeOnMapTen) {
    for (int no : {4, 10}) {
        SCOPED_TRACE(no);
        listed.clear();
        AddMap(no, R"("PhysicalMap": true, "dataMapWin": "1")");
        NewWorld();
        MakeScene(0, {no});
        Load();
        controller->hinting = true;
        controller->StartSequence(controller->CheckEndGame());
        // Checked before any frame has run: the sequence marks the map as drawn as soon as it
        // starts.
        EXPECT_TRUE(controller->drawnOne);
        // The limit of 8 seconds leaves room beyond the longest countdown, and the tolerance
        // allows about three frames.
        EXPECT_NEAR(SecondsUntilPlayStops(8), no == 10 ? 3.0 : 5.0, 0.05);
        EXPECT_FALSE(controller->hinting);
        EXPECT_EQ(Outcome(), "win");
    }
}

TEST_F(JudgeTest, OnlyTheFirstCountdownOfALoadRuns) {
    AddMap(4, R"("PhysicalMap": true, "dataMapWin": "1")");
    MakeScene(0, {4});
    Load();
    controller->StartSequence(controller->CheckEndGame());
    Frames(60);
    // Started after one second and followed by one more, so 5 - 2 = 3 seconds should be left. A
    // restart would leave 4, and two countdowns running together would leave 2.
    controller->StartSequence(controller->CheckEndGame());
    Frames(60);
    EXPECT_NEAR(controller->countdown, 3.0f, 0.05f) << "a second start must neither restart nor speed it up";
    EXPECT_NEAR(SecondsUntilPlayStops(8), 3.0, 0.05);

    // The next load runs its own.
    Load();
    // The guard against a second start must be reset by the load, and the new countdown must begin
    // again from five seconds.
    controller->StartSequence(controller->CheckEndGame());
    EXPECT_NEAR(SecondsUntilPlayStops(8), 5.0, 0.05);
}

TEST_F(JudgeTest, ACountdownThatFindsPlayStoppedEndsForGood) {
    AddMap(4, R"("PhysicalMap": true, "dataMapWin": "1")");
    MakeScene(0, {4});
    Load();
    controller->StartSequence(controller->CheckEndGame());
    Frames(60);
    // Half a second without play has to end the countdown, not pause it. The 600 frames after play
    // returns are ten seconds, more than the four that were left.
    ui->playing = false;  // a popup took play away
    Frames(30);
    ui->playing = true;
    Frames(600);
    EXPECT_TRUE(ui->playing);
    EXPECT_TRUE(Events().empty());
}

TEST_F(JudgeTest, ACountdownOfAnEarlierLoadDoesNotEndTheNextLevel) {
    AddMap(4, R"("PhysicalMap": true, "dataMapWin": "1")");
    MakeScene(0, {4});
    Load();
    controller->StartSequence(controller->CheckEndGame());
    Frames(60);
    Load();  // replayed while play never stopped
    // Ten seconds, while the countdown of the earlier load had four to go. Since play never
    // stopped, a check of ui->playing alone would not have caught it.
    Frames(600);
    EXPECT_TRUE(ui->playing);
}

TEST_F(JudgeTest, TheLoseCountdownLosesAfterThreeSeconds) {
    AddMap(4, R"("PhysicalMap": true, "dataMapWin": "1")");
    MakeScene(0, {4});
    Load();
    // CheckEndMap is the losing counterpart of CheckEndGame: it takes three seconds and ends in a
    // loss even though no sensor is set up.
    controller->StartSequence(controller->CheckEndMap());
    EXPECT_NEAR(SecondsUntilPlayStops(8), 3.0, 0.05);
    EXPECT_EQ(Outcome(), "lose");
}

TEST_F(JudgeTest, TheEndOfTheCountdownWinsOnlyWhereTheSensorsAllow) {
    const char* parts = R"({"id": "win", "name": "Win", "components": [{"type": "ObjectCheck"}]},
                           {"id": "lose", "name": "Lose", "components": [{"type": "ObjectCheck"}]},
                           {"id": "hearts", "name": "Hearts", "active": false, "components": [{"type": "Animator"}]},
                           {"id": "oops", "name": "Oops", "active": false, "components": [{"type": "Animator"}]})";
    struct Case {
        const char* sensorFields;
        bool winActive, loseActive;
        const char* outcome;
    };
    // An active lose sensor decides against the player even when the goal is reached. Where ObjWin
    // is listed its sensor must be active at the end; without it, a quiet lose sensor or no sensor
    // at all is enough to win.
    const Case cases[] = {
        {R"("ObjWin": ["win"], "ObjLose": ["lose"])", true, false, "win"},
        {R"("ObjWin": ["win"], "ObjLose": ["lose"])", false, false, "lose"},  // the goal was never reached
        {R"("ObjWin": ["win"], "ObjLose": ["lose"])", true, true, "lose"},
        {R"("ObjLose": ["lose"])", false, false, "win"},
        {R"("ObjLose": ["lose"])", false, true, "lose"},
        {"", false, false, "win"},  // nothing to reach: outlasting the countdown is the win
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sensors {" << c.sensorFields << "}, win " << c.winActive
                                        << ", lose " << c.loseActive);
        listed.clear();
        std::string fields =
            R"("PhysicalMap": true, "dataMapWin": "1", "animWin": ["hearts"], "animLose": ["oops"])";
        // The comma is added only when there are sensor fields, as a trailing one would break the
        // JSON.
        if (*c.sensorFields) fields += std::string(", ") + c.sensorFields;
        AddMap(4, fields, parts);
        NewWorld();
        MakeScene(0, {4});
        pref->SetCurrentLevel(1);
        Load();
        // Both sensor objects exist in every case, even where the map does not list them, so the
        // lookups hold for the whole table.
        MapPart("Win")->GetComponent<ObjectCheck>()->active = c.winActive;
        MapPart("Lose")->GetComponent<ObjectCheck>()->active = c.loseActive;
        controller->hinting = true;
        controller->StartSequence(controller->CheckEndGame());
        // A win and a loss take the same five seconds: the sensors are read at the end, and an
        // active lose sensor does not cut the countdown short.
        EXPECT_NEAR(SecondsUntilPlayStops(8), 5.0, 0.05);
        EXPECT_FALSE(controller->hinting);
        const bool lost = std::string(c.outcome) == "lose";
        EXPECT_EQ(controller->lose, lost) << "the failed check is noted for the story";
        Frames(240);
        const std::vector<std::string> expected =
            lost ? std::vector<std::string>{"LOSE_LEVEL_001", "LOSE_MAP_004"}
                 : std::vector<std::string>{"WIN_LEVEL_001", "WIN_MAP_004"};
        // Compares the whole list, so a loss must not also report a win, nor the other way round.
        EXPECT_EQ(Events(), expected);
        EXPECT_EQ(MapPart("Oops")->ActiveSelf(), lost) << "the lose sequence plays";
        EXPECT_EQ(MapPart("Hearts")->ActiveSelf(), !lost) << "no celebration over an unreached goal";
    }
}

// ---- Story steps -----------------------------------------------------------------

class StoryTest : public JudgeTest {
  protected:
    // Loads a story step in chapter mode with two steps done and choose1 as the right answer. The
    // clip set gives each answer its own path: idle, then a half-second Pick, then an endless Win
    // Loop with the same number.
    void SetUp() override {
        AddMap(2, R"("gamePlay": "Story", "AnimMain": "anim", "Anim": ["anim"], "chooseWin": "choose1")",
               R"({"id": "anim", "name": "Story", "components": [{"type": "Animator"}]})");
        MakeScene(4, {2});
        pref->levelChapters = {LevelChapter{.name = "S", .TotalLevel = 5}};
        pref->curProcChapter = {2};
        pref->procChapter = {2};
        controller->LoadMap(true, 0, false, false, false);
        auto clips = engine::ParseAnimationClipSet(R"({"default": "idle", "states": [
            {"name": "idle", "length": 1, "loop": true},
            {"name": "Pick 1", "length": 0.5, "next": "Win Loop 1"},
            {"name": "Pick 2", "length": 0.5, "next": "Win Loop 2"},
            {"name": "Win Loop 1", "length": 1, "loop": true},
            {"name": "Win Loop 2", "length": 1, "loop": true}],
          "transitions": [{"from": "idle", "trigger": "Choose1", "to": "Pick 1"},
                          {"from": "idle", "trigger": "Choose2", "to": "Pick 2"}]})",
                                                   "story.json");
        // A fatal failure in SetUp keeps the test body from running, so the tests never start
        // without their clips.
        ASSERT_TRUE(clips.clips);
        // Has to follow LoadMap, because the map and its main animator exist only after the load.
        controller->curMap->AnimMain->SetController(clips.clips);
        capture.Clear();
    }
    // Chapter steps send events with their own prefixes, which Outcome does not look for.
    std::string ChapterOutcome() {
        Frames(240);
        for (const std::string& event : Events()) {
            if (event.rfind("WIN_CHAPTER_", 0) == 0) return "win";
            if (event.rfind("LOSE_CHAPTER_", 0) == 0) return "lose";
        }
        return "none";
    }
};

TEST_F(StoryTest, TheRightAnswerWinsOnceItsAnimationEnds) {
    EXPECT_TRUE(controller->isStarted());
    controller->ChooseFunc(chooseType::choose1);
    // The pick has only set a trigger; the animator leaves idle when the next frames update it.
    EXPECT_EQ(controller->curMap->AnimMain->CurrentStateName(), "idle");
    // A third of a second, less than the 0.5 s of Pick 1, so the answer must still be open.
    Frames(20);
    EXPECT_TRUE(ui->playing) << "the answer decides only when its animation has ended";
    EXPECT_EQ(ChapterOutcome(), "win");
}

TEST_F(StoryTest, TheWrongAnswerLosesAndMarksTheStep) {
    controller->ChooseFunc(chooseType::choose2);
    EXPECT_EQ(ChapterOutcome(), "lose");
    EXPECT_TRUE(controller->lose);
    // The step is recorded as the zero-based progress, 2 here, not as the step number 3 used in
    // events.
    EXPECT_EQ(controller->noLose, 2);
}

TEST_F(StoryTest, APickWhileTheStoryIsNotIdlingIsIgnored) {
    // Puts the story into the loop that follows an answer. A pick made now must not even set its
    // trigger, since a trigger left waiting could fire once the story is idle again.
    controller->curMap->AnimMain->Play("Win Loop 2");
    controller->ChooseFunc(chooseType::choose1);
    EXPECT_FALSE(controller->curMap->AnimMain->IsTriggerSet("Choose1"));
    EXPECT_EQ(ChapterOutcome(), "none");
}

}  // namespace
}  // namespace level_play_test
