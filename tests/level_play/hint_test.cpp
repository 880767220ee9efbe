// Hints: their events, which parts show, and how each kind of part blinks.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/skeleton.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "level_play_harness.h"

namespace level_play_test {
namespace {

using Strings = std::vector<std::string>;

// Grants a hint and samples the hinted part frame by frame to see how it blinks. Load builds a map
// with one inactive hint part whose components, given by the test, decide the kind of blinking,
// and Grant sets `hinting` before it calls HintShow, which would otherwise stop the blinking.
// Trace runs one frame per sample, so index 29 is the state after 30 frames, half a second after
// the grant.
class HintTest : public LevelPlayTest {
  protected:
    // `part` is the JSON list of the hint part's components. It may be empty, which gives an
    // object with nothing that can blink.
    void Load(int no, const std::string& fields, const std::string& part) {
        listed.clear();
        AddMap(no, R"("dataMapWin": "1", "partHint": ["part"])" + (fields.empty() ? "" : ", " + fields),
               R"({"id": "part", "name": "Part", "active": false, "components": [)" + part + "]}");
        NewWorld();
        MakeScene(1, std::vector<int>(10, no));
        pref->levelChapters = {LevelChapter{.name = "A", .TotalLevel = 5}};
        // Two steps done, so a chapter hint is expected to name step 3.
        pref->curProcChapter = {2};
        pref->procChapter = {2};
        controller->LoadMap(false, 0, false, false, false);
        capture.Clear();
    }
    void Grant() {
        controller->hinting = true;
        controller->HintShow();
    }
    // Dereferences the lookup unchecked, so a map has to be loaded first.
    engine::GameObject& Part() const { return *MapPart("Part"); }
    // Per frame for `frames` frames, what `read` sees after the frame.
    template <class F>
    auto Trace(int frames, F read) {
        // The element type follows from what `read` returns, so the same helper collects colours
        // and on/off states.
        std::vector<decltype(read())> out;
        for (int i = 0; i < frames; ++i) {
            world->Frame();
            out.push_back(read());
        }
        return out;
    }
};

TEST_F(HintTest, HintEventsNameLevelAndMapOrTheChapterStep) {
    Load(8, "", "");
    pref->SetCurrentLevel(3);
    Grant();
    EXPECT_EQ(Events(), (Strings{"TIPS_LEVEL_003", "TIPS_MAP_008"}));
    EXPECT_TRUE(capture.Has(Level::Info, "hint"));

    // Switches to chapter mode by hand, without a new load; the name of the event is chosen when
    // the hint is granted.
    controller->isChapterMode = true;
    controller->curChapter = 0;
    capture.Clear();
    Grant();
    EXPECT_EQ(Events(), (Strings{"TIPS_CHAPTER_0_3"}));

    Load(9, R"("gamePlay": "Special")", "");
    controller->LoadMap(true, 0, false, false, false);
    // Changed after the load from 2 to 0, and the event still says LEVEL_1: the step is read at
    // the grant, not at the load.
    pref->curProcChapter = {0};
    capture.Clear();
    Grant();
    EXPECT_EQ(Events(), (Strings{"TIPS_LEVEL_CHRISTMAS_2024_LEVEL_1"}));
}

TEST_F(HintTest, PartsAppearOnPhysicalMapsAndMapsThirteenAndSeventyNineOnly) {
    struct Case {
        int no;
        const char* fields;
        bool shown;
    };
    // Map 8 appears twice: hidden as a drawn map and shown once it is physical, so there the flag
    // decides and not the number.
    const Case cases[] = {
        {8, "", false}, {13, "", true}, {79, "", true}, {8, R"("PhysicalMap": true)", true}};
    for (const Case& c : cases) {
        Load(c.no, c.fields, R"({"type": "ShapeRenderer"}, {"type": "Skeleton"})");
        Grant();
        EXPECT_EQ(Part().ActiveSelf(), c.shown) << c.no << " " << c.fields;
    }
}

TEST_F(HintTest, SpritesFadeOnMapZeroAndDarkenElsewhere) {
    struct Case {
        int no;
        engine::Color dim;
        int period;  // frames
    };
    // On map 0 only the alpha drops, to a quarter, over 60 frames; on map 5 the colour drops to
    // half grey with full alpha, over 30.
    for (const Case c : {Case{0, {1, 1, 1, 0.25f}, 60}, Case{5, {0.5f, 0.5f, 0.5f, 1}, 30}}) {
        SCOPED_TRACE(c.no);
        Load(c.no, R"("PhysicalMap": true)", R"({"type": "SpriteRenderer"})");
        auto* sprite = Part().GetComponent<engine::SpriteRenderer>();
        Grant();
        const auto colours = Trace(2 * c.period + 5, [&] { return sprite->color; });
        // Dimmest half-way through each blink, white again at its end. The
        // first run comes with the frame after the grant, the next ones on the
        // interval from the grant: one frame sooner after the first.
        EXPECT_EQ(colours[static_cast<size_t>(c.period / 2)], c.dim);
        EXPECT_NEAR(colours[static_cast<size_t>(c.period - 1)].a, 1.0f, 0.01f);
        // Red and alpha are both checked because each kind of blink changes just one of the two.
        EXPECT_NEAR(colours[static_cast<size_t>(c.period - 1)].r, 1.0f, 0.01f);
        EXPECT_EQ(colours[static_cast<size_t>(c.period + c.period / 2 - 1)], c.dim);
    }
}

TEST_F(HintTest, SkeletonsSwapBetweenWhiteAndDarkEveryHalfSecond) {
    for (int no : {37, 6}) {
        SCOPED_TRACE(no);
        Load(no, "", R"({"type": "Skeleton"})");
        auto* skeleton = Part().GetComponent<engine::Skeleton>();
        Grant();
        const auto colours = Trace(61, [&] { return skeleton->GetColor(); });
        // Map 37 darkens its skeleton to black, map 6 to half grey.
        const float e = no == 37 ? 0.0f : 0.5f;
        EXPECT_EQ(colours[0], engine::Color(e, e, e, 1));
        // The last sample before the swap. The pair 28 and 29 pins the change to one frame, and 59
        // shows the swap back after a full second.
        EXPECT_EQ(colours[28], engine::Color(e, e, e, 1));
        EXPECT_EQ(colours[29], engine::Color::White()) << "half a second after the grant";
        EXPECT_EQ(colours[59], engine::Color(e, e, e, 1));
    }
}

TEST_F(HintTest, MeshPartsOfMapsTenAndThirteenSwitchOnAndOff) {
    for (int no : {10, 13}) {
        SCOPED_TRACE(no);
        Load(no, "", R"({"type": "ShapeRenderer"})");
        auto* shape = Part().GetComponent<engine::ShapeRenderer>();
        Grant();
        const auto states = Trace(61, [&] { return shape->Enabled(); });
        EXPECT_FALSE(states[0]);
        // The renderer is switched off with the first frame and stays off until the run at half a
        // second turns it on again.
        EXPECT_FALSE(states[28]);
        EXPECT_TRUE(states[29]);
        EXPECT_FALSE(states[59]);
    }
}

TEST_F(HintTest, AfterTheJudgementTheNextRunBlinksOnceMoreAndStops) {
    Load(13, "", R"({"type": "ShapeRenderer"})");
    auto* shape = Part().GetComponent<engine::ShapeRenderer>();
    Grant();
    Frames(10);
    EXPECT_FALSE(shape->Enabled());
    // Cleared 10 frames in, so the run due at frame 30 falls on the 20th frame of the trace. The
    // 120 frames would hold several more runs if the repetition went on.
    controller->hinting = false;
    const auto states = Trace(120, [&] { return shape->Enabled(); });
    int switches = 0;
    // Counts the changes between neighbouring samples, each true comparison adding one.
    for (size_t i = 1; i < states.size(); ++i) switches += states[i] != states[i - 1];
    EXPECT_FALSE(states.front());
    EXPECT_EQ(switches, 1) << "the run due at 0.5 s still blinks, and then the repetition stops";
    // The one remaining run has to leave the renderer on, or the part would stay invisible after
    // the hint.
    EXPECT_TRUE(states.back());
    EXPECT_FALSE(controller->IsInvoking("RunHint"));
}

TEST_F(HintTest, AHintShowWithoutAGrantStopsTheBlinking) {
    Load(13, "", R"({"type": "ShapeRenderer"})");
    Grant();
    Frames(5);
    EXPECT_TRUE(controller->IsInvoking("RunHint"));
    controller->hinting = false;
    // Unlike clearing the flag alone, this cancels the repetition at once and does not wait for
    // its next run.
    controller->HintShow();
    EXPECT_FALSE(controller->IsInvoking("RunHint"));
}

TEST_F(HintTest, APartThatCannotBlinkIsReportedOncePerLoad) {
    Load(6, "", "");
    Grant();
    // Long enough for several half-second runs, each of which meets the same part without a
    // renderer.
    Frames(100);
    const auto reports =
        std::count_if(capture.Lines().begin(), capture.Lines().end(), [](const engine::log::Line& line) {
            return line.level == Level::Error && line.text.find("cannot blink") != std::string::npos;
        });
    EXPECT_EQ(reports, 1) << progress_test::LogText(capture);
}

}  // namespace
}  // namespace level_play_test
