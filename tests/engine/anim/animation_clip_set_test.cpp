/*
 * Checks how animation controllers written as JSON are parsed, sampled and cached. The
 * parameterised cases feed one faulty text each to the parser and look for an error with the right
 * file, JSON path and message; the plain parser tests then cover several faults at once and a
 * valid controller whose state names become indexes. Track sampling is tested on keys built by
 * hand, without the parser. The last test goes through the library, which reads fixture files and
 * has to remember failures as well as successes.
 */
#include "engine/anim/animation_clip_set.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animation_library.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// A controller wrapped around one state, so each bad case is one line.
std::string WithState(const std::string& state) { return R"({"states": [)" + state + "]}"; }
// Nests the track in a one-second state named "s", so the paths of errors inside it start with
// /states/0/tracks/0. The text is pasted in unparsed, which lets a case pass broken values.
std::string WithTrack(const std::string& track) {
    return WithState(R"({"name": "s", "length": 1, "tracks": [)" + track + "]}");
}

// One faulty controller and the error it must cause. `what` also becomes part of the test's name,
// `jsonPath` must match exactly with "" meaning the document itself, and `fragment` need only
// occur somewhere in the message.
struct BadCase {
    const char* what;
    std::string json;
    const char* jsonPath;
    const char* fragment;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class BadControllers : public ::testing::TestWithParam<BadCase> {};

// Path and fragment must match on the same error; a right path on one and a right message on
// another do not count. Further errors are allowed, but each must name the file that was passed
// in.
TEST_P(BadControllers, NameFilePathAndProblem) {
    const BadCase& c = GetParam();
    AnimationClipSetLoad load = ParseAnimationClipSet(c.json, "anim/hero.json");
    EXPECT_EQ(load.clips, nullptr);
    ASSERT_FALSE(load.errors.empty());
    bool found = false;
    for (const auto& e : load.errors) {
        EXPECT_EQ(e.file, "anim/hero.json");
        if (e.jsonPath == c.jsonPath && e.message.find(c.fragment) != std::string::npos) found = true;
    }
    // Gathers the errors that did come back, so that a failure shows them beside the wanted one.
    std::string all;
    for (const auto& e : load.errors) all += e.ToString() + "\n";
    EXPECT_TRUE(found) << "wanted \"" << c.fragment << "\" at \"" << c.jsonPath << "\"; got:\n" << all;
}

// A missing key is reported at the object that lacks it, so a transition without a trigger gives
// /transitions/0, while an unknown key is reported at its own path. 1e39 is beyond the largest
// float, about 3.4e38, and must still end as a range error. The duplicate name case passes two
// states to WithState, which works because the helper only pastes text between the brackets.
INSTANTIATE_TEST_SUITE_P(
    Animation, BadControllers,
    ::testing::Values(
        BadCase{"syntax", "{\n  \"states\": [\n    {\"name\": }\n", "", "line 3"},
        BadCase{"not an object", "[1, 2]", "", "expected an object"},
        BadCase{"no states", R"({"default": "idle"})", "", "missing \"states\""},
        BadCase{"empty states", R"({"states": []})", "/states", "at least one state"},
        BadCase{"misspelt key", WithState(R"({"name": "s", "lenght": 1})"), "/states/0/lenght",
                "unknown key \"lenght\""},
        BadCase{"negative length", WithState(R"({"name": "s", "length": -1})"), "/states/0/length",
                "from 0 to 3600"},
        BadCase{"a length past any float", WithState(R"({"name": "s", "length": 1e39})"), "/states/0/length",
                "from 0 to 3600"},
        BadCase{"a key two hours in",
                WithTrack(R"({"property": "rotation", "keyframes": [{"t": 7200, "v": 0}]})"),
                "/states/0/tracks/0/keyframes/0/t", "from 0 to 3600"},
        BadCase{"a turn past any float",
                WithTrack(R"({"property": "rotation", "keyframes": [{"t": 0, "v": -1e39}]})"),
                "/states/0/tracks/0/keyframes/0/v", "from -1000000 to 1000000"},
        BadCase{"a position far away",
                WithTrack(R"({"property": "position", "keyframes": [{"t": 0, "v": [0, 2e6]}]})"),
                "/states/0/tracks/0/keyframes/0/v", "numbers from -1000000 to 1000000"},
        BadCase{"a colour brighter than white",
                WithTrack(R"({"property": "color", "keyframes": [{"t": 0, "v": [1, 2, 1]}]})"),
                "/states/0/tracks/0/keyframes/0/v", "numbers from 0 to 1"},
        BadCase{"duplicate name", WithState(R"({"name": "s", "length": 1}, {"name": "s", "length": 2})"),
                "/states/1/name", "comes earlier"},
        BadCase{"unknown next", WithState(R"({"name": "s", "length": 1, "next": "gone"})"), "/states/0/next",
                "no state named \"gone\""},
        BadCase{"loop and next", WithState(R"({"name": "s", "length": 1, "loop": true, "next": "s"})"),
                "/states/0/next", "drop \"loop\" or \"next\""},
        BadCase{"looping without length", WithState(R"({"name": "s", "length": 0, "loop": true})"),
                "/states/0/length", "above 0"},
        BadCase{"unknown property", WithTrack(R"({"property": "size", "keyframes": [{"t": 0, "v": 1}]})"),
                "/states/0/tracks/0/property", "position, rotation, scale, color, active"},
        BadCase{"no keyframes", WithTrack(R"({"property": "rotation", "keyframes": []})"),
                "/states/0/tracks/0/keyframes", "non-empty"},
        BadCase{"position of one number",
                WithTrack(R"({"property": "position", "keyframes": [{"t": 0, "v": [1]}]})"),
                "/states/0/tracks/0/keyframes/0/v", "[x, y] or [x, y, z]"},
        BadCase{
            "widths differ",
            WithTrack(
                R"({"property": "scale", "keyframes": [{"t": 0, "v": [1, 1]}, {"t": 1, "v": [1, 1, 1]}]})"),
            "/states/0/tracks/0/keyframes/1/v", "2 numbers like the track's first keyframe"},
        BadCase{
            "keys out of order",
            WithTrack(R"({"property": "rotation", "keyframes": [{"t": 0.5, "v": 0}, {"t": 0.2, "v": 1}]})"),
            "/states/0/tracks/0/keyframes/1/t", "in order of time"},
        BadCase{"active as a number", WithTrack(R"({"property": "active", "keyframes": [{"t": 0, "v": 1}]})"),
                "/states/0/tracks/0/keyframes/0/v", "true or false"},
        BadCase{"colour of two numbers",
                WithTrack(R"({"property": "color", "keyframes": [{"t": 0, "v": [1, 0]}]})"),
                "/states/0/tracks/0/keyframes/0/v", "[r, g, b] or [r, g, b, a]"},
        BadCase{"path not a string",
                WithTrack(R"({"path": 3, "property": "rotation", "keyframes": [{"t": 0, "v": 0}]})"),
                "/states/0/tracks/0/path", "child path"},
        BadCase{"unknown default", R"({"default": "run", "states": [{"name": "s", "length": 1}]})",
                "/default", "no state named \"run\""},
        BadCase{
            "transition to nowhere",
            R"({"states": [{"name": "s", "length": 1}], "transitions": [{"from": "s", "trigger": "Win", "to": "Won"}]})",
            "/transitions/0/to", "no such state"},
        BadCase{"transition without trigger",
                R"({"states": [{"name": "s", "length": 1}], "transitions": [{"from": "any", "to": "s"}]})",
                "/transitions/0", "missing \"trigger\""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "no states" becomes
        // "no_states". Names must be unique within the suite: two cases whose `what` differs only
        // in punctuation would clash. The cast is needed because isalnum is undefined for negative
        // char values.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(AnimationClipSet, ReportsEveryProblemOfAFileAtOnce) {
    // The faults sit in different states: a has a negative length and b names a next state that
    // does not exist. Stopping at the first would hide the second.
    AnimationClipSetLoad load = ParseAnimationClipSet(
        WithState(R"({"name": "a", "length": -1}, {"name": "b", "length": 1, "next": "c"})"), "two.json");
    ASSERT_EQ(load.errors.size(), 2u);
    // Compares the whole text, which pins the layout of file, path, expectation and offending
    // value.
    EXPECT_EQ(load.errors[0].ToString(),
              "two.json: at /states/0/length: expected seconds (a number from 0 to 3600), got the number -1");
    EXPECT_EQ(load.errors[1].jsonPath, "/states/1/next");
}

TEST(AnimationClipSet, ReadsStatesTracksAndTransitions) {
    // State a gets index 0 and b index 1, in file order. The default is b, so that an index left
    // at zero cannot pass for a resolved name.
    AnimationClipSetLoad load = ParseAnimationClipSet(R"({
        "default": "b",
        "states": [
            {"name": "a", "length": 1, "loop": true},
            {"name": "b", "length": 0.5, "next": "a", "tracks": [
                {"path": "Arm/Hand", "property": "color", "keyframes": [{"t": 0, "v": [1, 0, 0]}]}
            ]}
        ],
        "transitions": [{"from": "any", "trigger": "Go", "to": "a"}, {"from": "a", "trigger": "Back", "to": "b"}]
    })",
                                                      "ok.json");
    // The streamed message is evaluated only when the assertion fails, so errors[0] is not touched
    // on an empty list.
    ASSERT_TRUE(load.errors.empty()) << load.errors[0].ToString();
    const AnimationClipSet& c = *load.clips;
    EXPECT_EQ(c.defaultState, 1);
    EXPECT_EQ(c.states[1].next, 0);
    EXPECT_TRUE(c.states[0].loop);
    const AnimationTrack& t = c.states[1].tracks[0];
    EXPECT_EQ(t.path, "Arm/Hand");
    // Width keeps the three numbers the file gave, although the fourth value is filled in as well.
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.keys[0].value[3], 1.0f) << "a colour without alpha is opaque";
    ASSERT_EQ(c.transitions.size(), 2u);
    // "any" is not looked up as a state name; it turns into a marker of its own, while "a" becomes
    // index 0.
    EXPECT_EQ(c.transitions[0].from, TriggerTransition::kAnyState);
    EXPECT_EQ(c.transitions[1].from, 0);
    EXPECT_EQ(c.transitions[1].to, 1);
}

TEST(AnimationTrack, InterpolatesBetweenKeysAndHoldsOutside) {
    AnimationTrack track;
    track.property = AnimatedProperty::Rotation;
    // Halfway from 0.25 to 0.75 the value is halfway from 10 to 20, so 15. The last stretch starts
    // from the later key at 0.75: 0.875 is halfway from 40 to 0, so 20.
    track.keys = {{0.25f, {10}}, {0.75f, {20}}, {0.75f, {40}}, {1.0f, {0}}};
    // Captures the track by reference, so the same helper samples the new property and keys set
    // further down.
    auto at = [&](float t) {
        float v[4];
        track.Sample(t, v);
        return v[0];
    };
    EXPECT_FLOAT_EQ(at(0), 10) << "before the first key";
    EXPECT_FLOAT_EQ(at(0.5f), 15);
    EXPECT_FLOAT_EQ(at(0.75f), 40) << "two keys at one time: a jump to the later";
    EXPECT_FLOAT_EQ(at(0.875f), 20);
    EXPECT_FLOAT_EQ(at(5), 0) << "after the last key";

    track.property = AnimatedProperty::Active;
    // Blending would give 0.98 at 0.49; the value has to stay 0 until the key at 0.5 is reached.
    track.keys = {{0, {0}}, {0.5f, {1}}};
    EXPECT_FLOAT_EQ(at(0.49f), 0) << "active steps instead of blending";
    EXPECT_FLOAT_EQ(at(0.5f), 1);
}

TEST(AnimationLibrary, LoadsEachFileOnceAndLogsItsErrorsOnce) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    AnimationLibrary library(ANIM_FIXTURES);
    // Kept as a reference while the same file is loaded again, so the test relies on the cached
    // entry staying in place.
    const AnimationClipSetLoad& first = library.Load({"story_step.json"});
    ASSERT_NE(first.clips, nullptr);
    EXPECT_EQ(first.clips->file, "story_step.json");
    // Equal pointers show that both calls hand out the same parsed set; a second parse would make
    // another object.
    EXPECT_EQ(library.Load({"story_step.json"}).clips, first.clips) << "cached, not read again";

    // The second call must return the remembered failure without logging it again, which the count
    // of one below proves. That count is taken before the missing file is loaded, so whatever that
    // load logs cannot change it.
    EXPECT_EQ(library.Load({"broken.json"}).clips, nullptr);
    EXPECT_EQ(library.Load({"broken.json"}).clips, nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "broken.json: at /states/0/tracks/0/keyframes/0/v"));

    // A file that is not there comes back as an ordinary result with one error under the requested
    // name.
    const AnimationClipSetLoad& missing = library.Load({"nowhere.json"});
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].file, "nowhere.json");
    log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace engine
