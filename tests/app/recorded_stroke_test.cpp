// Recorded strokes as level templates carry them, and how the tools read
// what a level did with them.
#include "level/recorded_stroke.h"

#include <gtest/gtest.h>

#include "app/level_verifier.h"
#include "engine/content/content_root.h"
#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

namespace rubout::app {
namespace {

std::unique_ptr<engine::Template> Parse(const engine::ComponentRegistry& registry, std::string_view text,
                                        std::vector<engine::ContentError>& errors) {
    // The text comes from the test, and the path given with it is the name that errors carry, as
    // the bad-field test checks.
    return engine::ParseTemplate(registry, text, "levels/Level 0042.json", engine::ContentRoot(), errors);
}

TEST(RecordedStroke, TemplatesSetEveryFieldAndLeaveTheDefaultsOtherwise) {
    engine::ComponentRegistry registry;
    // The registry has to know RecordedStroke before the text is parsed, for the template names
    // the component by its type string.
    RegisterToolComponents(registry);
    std::vector<engine::ContentError> errors;
    auto t = Parse(registry, R"({"objects": [{"name": "Level 0042", "children": [
        {"name": "Solution win", "active": false, "components": [{"type": "RecordedStroke", "fields": {
            "outcome": "win", "order": 2, "points": [[100, 200], [300.5, 400]], "seconds": 1.25,
            "answer": 0, "settle": 3}}]},
        {"name": "Solution lose", "active": false, "components": [{"type": "RecordedStroke", "fields": {
            "outcome": "lose", "points": [[1, 2]]}}]}]}]})",
                   errors);
    // The message is evaluated only when there is no template, so errors is not indexed on
    // success.
    ASSERT_TRUE(t) << errors[0].ToString();
    engine::World world;
    engine::GameObject* root = engine::Instantiate(world, *t);
    // Both solution objects are inactive in the template, so without true the search would pass
    // them over.
    auto strokes = root->GetComponentsInChildren<RecordedStroke>(true);
    ASSERT_EQ(strokes.size(), 2u) << "inactive solution objects are found too";

    // The strokes come in the order of the children in the text, so index 0 is the win.
    const RecordedStroke& win = *strokes[0];
    EXPECT_EQ(win.outcome, "win");
    EXPECT_EQ(win.order, 2);
    ASSERT_EQ(win.points.size(), 2u);
    EXPECT_FLOAT_EQ(win.points[1].x, 300.5f);
    EXPECT_FLOAT_EQ(win.points[1].y, 400);
    EXPECT_FLOAT_EQ(win.seconds, 1.25f);
    EXPECT_FLOAT_EQ(win.settle, 3);

    const RecordedStroke& lose = *strokes[1];
    // The lose stroke gives only its outcome and points, so the rest are the component's defaults:
    // order 0, 0.6 seconds, answer 0 and a settle of 7. The win sets its order, seconds and settle
    // to other values, which shows that they are really read.
    EXPECT_EQ(lose.order, 0);
    EXPECT_FLOAT_EQ(lose.seconds, 0.6f);
    EXPECT_EQ(lose.answer, 0);
    EXPECT_FLOAT_EQ(lose.settle, 7);
}

TEST(RecordedStroke, ABadFieldNamesTheFileAndPointer) {
    engine::ComponentRegistry registry;
    RegisterToolComponents(registry);
    std::vector<engine::ContentError> errors;
    auto t = Parse(registry, R"({"objects": [{"name": "L", "components": [{"type": "RecordedStroke",
        "fields": {"points": [[1, 2], "here"]}}]}]})",
                   errors);
    // One bad point refuses the whole template; the stroke is not loaded with the points that were
    // good.
    EXPECT_FALSE(t);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].file, "levels/Level 0042.json");
    // The path is a JSON pointer, which counts from 0: "here" is the second point, so it ends in
    // points/1.
    EXPECT_EQ(errors[0].jsonPath, "/objects/0/components/0/fields/points/1");
}

TEST(RecordedStroke, StrokesOfAnOutcomePlayByOrderThenByPlaceInTheTree) {
    engine::World world;
    engine::GameObject* root = world.CreateObject("Level");
    auto add = [&](const char* name, const char* outcome, int order, bool active) {
        engine::GameObject* child = world.CreateObject(name, root);
        // The last stroke is active and the others are not, to show that being active changes
        // neither the choice nor the order.
        child->SetActive(active);
        auto* stroke = child->AddComponent<RecordedStroke>();
        stroke->outcome = outcome;
        stroke->order = order;
        return stroke;
    };
    // The objects are created out of playing order: b has order 1, a has 0 and c has 1 again.
    // Sorting puts a first, and b comes before c because it was created earlier, so ties must keep
    // their place in the tree.
    auto* second = add("Solution b", "win", 1, false);
    auto* lose = add("Solution lose", "lose", 0, false);
    auto* first = add("Solution a", "win", 0, false);
    auto* tie = add("Solution c", "win", 1, true);

    // The lists hold pointers, so the same components must come back, not others with equal
    // fields.
    EXPECT_EQ(StrokesFor(*root, "win"), (std::vector<const RecordedStroke*>{first, second, tie}));
    EXPECT_EQ(StrokesFor(*root, "lose"), (std::vector<const RecordedStroke*>{lose}));
    EXPECT_TRUE(StrokesFor(*root, "undone").empty());
    // Three strokes win, yet the outcome is listed once.
    EXPECT_EQ(StrokeOutcomesOf(*root), (std::vector<std::string>{"win", "lose"}));
}

TEST(RecordedStroke, ProbeStrokesStayOutOfTheSolution) {
    // A scribble that wins must not be played as part of the winning stroke,
    // nor a dab's "undone" be mistaken for an ordinary undone stroke.
    engine::World world;
    engine::GameObject* root = world.CreateObject("Level");
    auto add = [&](const char* outcome, const char* check) {
        // All the children have the same name, so only the outcome and the check can tell them
        // apart.
        auto* stroke = world.CreateObject("Solution", root)->AddComponent<RecordedStroke>();
        stroke->outcome = outcome;
        stroke->check = check;
        return stroke;
    };
    auto* win = add("win", "");
    auto* scribble = add("win", "scribble");
    auto* dab = add("undone", "dab");

    // Without a third argument only strokes with an empty check are found, which leaves the
    // winning scribble out.
    EXPECT_EQ(StrokesFor(*root, "win"), (std::vector<const RecordedStroke*>{win}));
    EXPECT_EQ(StrokesFor(*root, "win", "scribble"), (std::vector<const RecordedStroke*>{scribble}));
    EXPECT_TRUE(StrokesFor(*root, "undone").empty());
    EXPECT_EQ(StrokesFor(*root, "undone", "dab"), (std::vector<const RecordedStroke*>{dab}));
    // The dab's "undone" is missing here because outcomes of probe strokes are not counted.
    EXPECT_EQ(StrokeOutcomesOf(*root), (std::vector<std::string>{"win"}));
    // A group is the pair of check and outcome, so the two winning strokes fall into separate
    // groups, one with an empty check and one with "scribble".
    EXPECT_EQ(StrokeGroupsOf(*root),
              (std::vector<StrokeGroup>{{"", "win"}, {"scribble", "win"}, {"dab", "undone"}}));
    for (const char* check : {"dab", "scribble"}) EXPECT_TRUE(IsStrokeCheck(check)) << check;
    // A check name must match whole and in the same case. The empty string, which marks an
    // ordinary stroke, is not a check.
    for (const char* check : {"", "Dab", "scrib", "win"}) EXPECT_FALSE(IsStrokeCheck(check)) << check;
}

TEST(RecordedStroke, OutcomeNamesRoundTripAndNothingElseParses) {
    for (StrokeOutcome o : {StrokeOutcome::win, StrokeOutcome::lose, StrokeOutcome::undone,
                            StrokeOutcome::restart, StrokeOutcome::none})
        EXPECT_EQ(ParseStrokeOutcome(StrokeOutcomeName(o)), o);
    // Parsing is exact: a capital letter or one trailing space is enough to be refused.
    for (const char* bad : {"", "Win", "won", "none "}) EXPECT_FALSE(ParseStrokeOutcome(bad)) << bad;
}

TEST(ClassifyPlay, NamesWhatTheLevelDid) {
    struct Case {
        const char* what;
        PlayObservation seen;
        std::string expected;
    };
    // When both events were seen, loseFirst decides: set, the play is a loss; not set, it is a
    // win. A reload counts as a restart even if the physical map changed as well. Masks that were
    // seen with none left mean undone, while 3 left are named in the text. A win on a map with
    // goal sensors counts only if the goal was reached.
    const Case cases[] = {
        {"won", {.ended = true, .winEvent = true}, "win"},
        {"lost", {.ended = true, .loseEvent = true, .loseFirst = true}, "lose"},
        {"lost first, then a win event",
         {.ended = true, .winEvent = true, .loseEvent = true, .loseFirst = true},
         "lose"},
        {"a reload won and was then lost", {.ended = true, .winEvent = true, .loseEvent = true}, "win"},
        {"ended with no event", {.ended = true}, "an end without a win or lose event"},
        {"reloaded, still playing", {.replaced = true, .physicalChange = true}, "restart"},
        {"masks taken back", {.masksSeen = true}, "undone"},
        {"masks left", {.masksSeen = true, .masksLeft = 3}, "no outcome with 3 masks still laid"},
        {"a physical map cut but undecided",
         {.physicalChange = true},
         "no outcome after the physical map changed"},
        {"nothing at all", {}, "none"},
        {"won through the goal sensor",
         {.ended = true, .winEvent = true, .goalSensors = true, .goalReached = true},
         "win"},
        {"won by the countdown on a map with a goal",
         {.ended = true, .winEvent = true, .goalSensors = true},
         "a win with the goal unreached"},
    };
    // Not every answer is an outcome name. Plays that fit none are described in words, so the
    // whole text is compared.
    for (const Case& c : cases) EXPECT_EQ(ClassifyPlay(c.seen), c.expected) << c.what;
}

}  // namespace
}  // namespace rubout::app
