/*
 * Runs small worlds frame by frame and checks which state an Animator is in and what its tracks
 * write onto the objects below it. State changes are a table of timed operations and expected
 * names, played by one parameterised test against a shared controller; the track tests use a small
 * object tree instead. Most tests hand the parsed controller over directly, while the last ones
 * name a file and let the world's AnimationLibrary supply it. Time is counted in frames at 60 a
 * second, so a state of 0.5 s lasts 30 of them.
 */
#include "engine/anim/animator.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animation_library.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "test_tintable.h"

namespace engine {
namespace {

using testing::Swatch;

// A controller that does not parse is recorded as a failure and returned as null; the test itself
// is not stopped here.
std::shared_ptr<const AnimationClipSet> Controller(const std::string& json) {
    AnimationClipSetLoad load = ParseAnimationClipSet(json, "test.json");
    if (!load.clips) ADD_FAILURE() << load.errors.at(0).ToString();
    return load.clips;
}

// The shape of a story step: an idle loop, a win that runs into two win
// loops, and a lose reachable from anywhere.
const char* kStoryStep = R"({
    "default": "idle",
    "states": [
        {"name": "idle", "length": 1, "loop": true},
        {"name": "Win", "length": 0.5, "next": "Win Loop 1"},
        {"name": "Win Loop 1", "length": 1, "next": "Win Loop 2"},
        {"name": "Win Loop 2", "length": 0.5, "loop": true},
        {"name": "Lose", "length": 0.25},
        {"name": "Retry", "length": 0.25, "next": "idle"}
    ],
    "transitions": [
        {"from": "idle", "trigger": "Win", "to": "Win"},
        {"from": "any", "trigger": "Lose", "to": "Lose"},
        {"from": "Lose", "trigger": "Again", "to": "Retry"}
    ]
})";

enum class Op { Trigger, Reset, Play };
// Steps with the same frame count are applied in the order of the table, and before the
// expectations for that count are checked.
struct Step {
    int afterFrame;  // applied once this many frames have run (the clock reads afterFrame / 60 s)
    Op op;
    const char* arg;
};
struct Expect {
    int frame;  // checked once this many frames have run
    const char* state;
};
// One run of the story step controller. Speed comes last with a default, so only the rows that
// change it have to give it.
struct MachineCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<Expect> expects;
    float speed = 1;
};

void PrintTo(const MachineCase& c, std::ostream* os) { *os << c.what; }

class StateMachine : public ::testing::TestWithParam<MachineCase> {};

// Each pass applies the steps, checks, and then advances. A Play is therefore visible at its own
// frame count, while a trigger, which is looked at during a frame, shows at the next: set at 10,
// the state is still idle at 10 and Win at 11.
TEST_P(StateMachine, ShowsTheStateOfEachFrame) {
    const MachineCase& c = GetParam();
    World world;
    Animator* animator = world.CreateObject("step")->AddComponent<Animator>();
    animator->speed = c.speed;
    animator->SetController(Controller(kStoryStep));
    int last = 0;
    // The run ends with the latest expectation, so a step placed after it would not be applied.
    for (const Expect& e : c.expects) last = std::max(last, e.frame);
    for (int frame = 0; frame <= last; ++frame) {
        for (const Step& s : c.steps) {
            if (s.afterFrame != frame) continue;
            if (s.op == Op::Trigger) animator->SetTrigger(s.arg);
            if (s.op == Op::Reset) animator->ResetTrigger(s.arg);
            if (s.op == Op::Play) animator->Play(s.arg);
        }
        for (const Expect& e : c.expects) {
            if (e.frame != frame) continue;
            EXPECT_EQ(animator->CurrentStateName(), e.state) << c.what << ", after frame " << frame;
        }
        world.Frame();
    }
}

// State time carries no lag from triggers: Win is triggered at 10, shows at 11, and still ends at
// 10 + 30 = 40. In the waiting case "Again" is set at 0 with nothing to use it, "Lose" at 5 shows
// at 6, and the kept "Again" moves on to Retry at 7. Retry counts from 6 and lasts 0.25 s, 15
// frames, so idle returns at 21. Setting "Lose" twice before a frame leaves one trigger, or idle
// would not last to frame 40. Speed 2 halves Win to 15 frames.
INSTANTIATE_TEST_SUITE_P(
    Animator, StateMachine,
    ::testing::Values(
        MachineCase{"default state loops", {}, {{0, "idle"}, {1, "idle"}, {200, "idle"}}},
        // 0.5 s in Win ends on frame 30 exactly, not a frame late from summing 1/60.
        MachineCase{"end transitions chain",
                    {{0, Op::Play, "Win"}},
                    {{0, "Win"},
                     {29, "Win"},
                     {30, "Win Loop 1"},
                     {89, "Win Loop 1"},
                     {90, "Win Loop 2"},
                     {400, "Win Loop 2"}}},
        MachineCase{"trigger set between frames counts from then",
                    {{10, Op::Trigger, "Win"}},
                    {{10, "idle"}, {11, "Win"}, {39, "Win"}, {40, "Win Loop 1"}}},
        MachineCase{"trigger without a transition waits for a state that has one",
                    {{0, Op::Trigger, "Again"}, {5, Op::Trigger, "Lose"}},
                    {{5, "idle"}, {6, "Lose"}, {7, "Retry"}, {20, "Retry"}, {21, "idle"}}},
        MachineCase{"reset trigger is not used later",
                    {{0, Op::Trigger, "Again"}, {1, Op::Reset, "Again"}, {5, Op::Trigger, "Lose"}},
                    {{6, "Lose"}, {30, "Lose"}}},
        MachineCase{"trigger of another state does not fire here",
                    {{0, Op::Play, "Win Loop 2"}, {1, Op::Trigger, "Win"}},
                    {{2, "Win Loop 2"}, {60, "Win Loop 2"}}},
        MachineCase{"any-state transition from deep in a chain",
                    {{0, Op::Play, "Win"}, {40, Op::Trigger, "Lose"}},
                    {{40, "Win Loop 1"}, {41, "Lose"}, {120, "Lose"}}},
        MachineCase{"a trigger is used once",
                    {{0, Op::Trigger, "Lose"}, {0, Op::Trigger, "Lose"}, {2, Op::Trigger, "Again"}},
                    {{1, "Lose"}, {3, "Retry"}, {16, "Retry"}, {17, "idle"}, {40, "idle"}}},
        MachineCase{"play jumps at once, even mid-state",
                    {{0, Op::Play, "Win"}, {10, Op::Play, "Lose"}, {12, Op::Play, "Win"}},
                    {{10, "Lose"}, {12, "Win"}, {41, "Win"}, {42, "Win Loop 1"}}},
        MachineCase{
            "speed scales state time", {{0, Op::Play, "Win"}}, {{14, "Win"}, {15, "Win Loop 1"}}, 2.0f},
        MachineCase{"speed 0 holds", {{0, Op::Play, "Win"}}, {{100, "Win"}}, 0.0f}),
    [](const auto& info) {
        // Spaces, commas and hyphens all turn into underscores, so titles that differ only in
        // punctuation would clash.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(Animator, NormalizedTimeCountsRoundsOfALoopAndHoldsPastTheEnd) {
    World world;
    Animator* animator = world.CreateObject("a")->AddComponent<Animator>();
    animator->SetController(Controller(kStoryStep));
    for (int i = 0; i < 90; ++i) world.Frame();
    // 90 frames are 1.5 s, one and a half rounds of idle. The value is not wrapped back into 0 to
    // 1.
    EXPECT_NEAR(animator->NormalizedTime(), 1.5, 1e-6) << "idle is 1 s long";

    animator->Play("Lose");
    EXPECT_EQ(animator->NormalizedTime(), 0);
    for (int i = 0; i < 30; ++i) world.Frame();
    // Lose has no next state and does not loop, so its time runs on past the end: 0.5 s over a
    // length of 0.25 s is 2.
    EXPECT_NEAR(animator->NormalizedTime(), 2.0, 1e-6);
    EXPECT_EQ(animator->CurrentStateName(), "Lose");
}

TEST(Animator, LayersOtherThanTheFirstAndUnknownStatesAreHarmless) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    World world;
    Animator* animator = world.CreateObject("a")->AddComponent<Animator>();
    EXPECT_EQ(animator->CurrentStateName(), "") << "no controller yet";
    animator->SetController(Controller(kStoryStep));
    EXPECT_EQ(animator->CurrentStateName(1), "");
    // An unknown name only logs a warning; the current state stays as it was.
    animator->Play("Dance");
    EXPECT_EQ(animator->CurrentStateName(), "idle");
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "no state \"Dance\""));
    log::SetStderrEnabled(true);
}

// Both states end the moment they begin, so following end transitions until one has time left
// would never finish. The test passes only if the work of one frame is bounded, and it leaves open
// which of the two is current afterwards.
TEST(Animator, ZeroLengthStatesLeadingToEachOtherDoNotHang) {
    World world;
    Animator* animator = world.CreateObject("a")->AddComponent<Animator>();
    animator->SetController(Controller(R"({"states": [
        {"name": "ping", "length": 0, "next": "pong"}, {"name": "pong", "length": 0, "next": "ping"}]})"));
    world.Frame();
    EXPECT_FALSE(animator->CurrentStateName().empty());
}

// ---- Tracks ------------------------------------------------------------------

const char* kTracks = R"({"states": [
    {"name": "show", "length": 1, "tracks": [
        {"path": "Arm/Hand", "property": "position", "keyframes": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [2, 4]}]},
        {"path": "Arm", "property": "rotation", "keyframes": [{"t": 0, "v": 0}, {"t": 1, "v": 90}]},
        {"path": "", "property": "scale", "keyframes": [{"t": 0, "v": [1, 1, 1]}, {"t": 1, "v": [3, 3, 3]}]},
        {"path": "Star", "property": "active", "keyframes": [{"t": 0, "v": false}, {"t": 0.5, "v": true}]},
        {"path": "Star", "property": "color", "keyframes": [{"t": 0, "v": [1, 1, 1, 0]}, {"t": 1, "v": [0, 0.5, 1, 1]}]}
    ]},
    {"name": "spin", "length": 1, "loop": true, "tracks": [
        {"path": "Arm", "property": "rotation", "keyframes": [{"t": 0, "v": 0}, {"t": 1, "v": 360}]}
    ]}
]})";

// An object tree that matches the paths in kTracks, with the animator on its root. The world is
// declared first because the other members are made from it in order. Star carries two Swatches to
// show that a colour track reaches both.
struct Rig {
    World world;
    GameObject* root = world.CreateObject("level");
    GameObject* arm = world.CreateObject("Arm", root);
    GameObject* hand = world.CreateObject("Hand", arm);
    GameObject* star = world.CreateObject("Star", root);
    Swatch* tintA = star->AddComponent<Swatch>();
    Swatch* tintB = star->AddComponent<Swatch>();
    Animator* animator = root->AddComponent<Animator>();

    Rig() {
        // The position track has two numbers, so this z of 7 must survive whatever the animator
        // writes.
        hand->transform().SetLocalPosition({0, 0, 7});
        animator->SetController(Controller(kTracks));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame();
    }
};

TEST(AnimatorTracks, SampleOntoTheObjectsTheyName) {
    Rig rig;
    // 29 frames are about 0.483 s, just short of the key at 0.5 s; the next single frame reaches
    // it.
    rig.Frames(29);
    EXPECT_FALSE(rig.star->ActiveSelf()) << "active steps: still off just before 0.5 s";
    rig.Frames(1);
    // Star was inactive until now, so the animator must still reach an object that is switched
    // off.
    EXPECT_TRUE(rig.star->ActiveSelf());
    Vec3 p = rig.hand->transform().LocalPosition();
    // At 0.5 s each blended track is halfway: (0, 0) to (2, 4) gives (1, 2), 0 to 90 degrees gives
    // 45, and a scale of 1 to 3 gives 2.
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_EQ(p.z, 7) << "a two-number position leaves z alone";
    EXPECT_NEAR(rig.arm->transform().LocalRotation(), 45, 1e-3);
    EXPECT_NEAR(rig.root->transform().LocalScale().z, 2, 1e-4);
    for (Swatch* s : {rig.tintA, rig.tintB}) {
        // Halfway from (1, 1, 1, 0) to (0, 0.5, 1, 1).
        EXPECT_NEAR(s->color.r, 0.5f, 1e-4) << "every Tintable of the object";
        EXPECT_NEAR(s->color.g, 0.75f, 1e-4);
        EXPECT_NEAR(s->color.a, 0.5f, 1e-4);
    }
    // 90 frames in all, half a second beyond the state's end.
    rig.Frames(60);
    EXPECT_EQ(rig.hand->transform().LocalPosition(), Vec3(2, 4, 7))
        << "a state that ends holds its last pose";
}

TEST(AnimatorTracks, LoopingStatesWrap) {
    Rig rig;
    rig.animator->Play("spin");
    rig.Frames(90);
    // 1.5 s wraps to 0.5 s, half of the 360 degree turn. Without wrapping the arm would hold at
    // 360.
    EXPECT_NEAR(rig.arm->transform().LocalRotation(), 180, 1e-3);
}

TEST(AnimatorTracks, PlayShowsTheFirstPoseAtOnce) {
    Rig rig;
    // Runs to the end pose first, with the hand at (2, 4) and the star on, so the checks below can
    // only pass if Play writes the first pose itself, with no frame in between.
    rig.Frames(60);
    rig.animator->Play("show");
    EXPECT_EQ(rig.hand->transform().LocalPosition(), Vec3(0, 0, 7));
    EXPECT_FALSE(rig.star->ActiveSelf());
}

TEST(AnimatorTracks, MissingObjectsAreSkippedWithOneWarning) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    Rig rig;
    // The hand exists while Rig sets the controller and is gone before the first frame, so its
    // track has a path but no object.
    rig.world.Destroy(rig.hand);
    rig.Frames(60);
    // The track is due in each of the 60 frames, but its warning may appear only once.
    EXPECT_EQ(capture.Count(log::Level::Warning), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "\"Arm/Hand\""));
    EXPECT_NEAR(rig.arm->transform().LocalRotation(), 90, 1e-3) << "the other tracks go on";
    log::SetStderrEnabled(true);
}

TEST(AnimatorTracks, ObjectsMadeAfterTheAnimatorAreFound) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    World world;
    GameObject* root = world.CreateObject("level");
    Animator* animator = root->AddComponent<Animator>();
    // The root has no children at this point, so the paths cannot be settled for good when the
    // controller is set. Hand and Star are never made, which is why stderr is muted.
    animator->SetController(Controller(kTracks));
    GameObject* arm = world.CreateObject("Arm", root);
    for (int i = 0; i < 30; ++i) world.Frame();
    EXPECT_NEAR(arm->transform().LocalRotation(), 45, 1e-3);
    log::SetStderrEnabled(true);
}

TEST(AnimatorTracks, ADisabledAnimatorDoesNothingAndKeepsItsTriggers) {
    World world;
    GameObject* root = world.CreateObject("step");
    Animator* animator = root->AddComponent<Animator>();
    animator->SetController(Controller(std::string(R"({"default": "idle", "states": [
        {"name": "idle", "length": 1, "loop": true},
        {"name": "Win", "length": 1, "tracks": [
            {"path": "", "property": "position", "keyframes": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [6, 0]}]}]}],
        "transitions": [{"from": "idle", "trigger": "Win", "to": "Win"}]})")));
    world.Frame();
    animator->SetEnabled(false);
    // Set while the animator is disabled: the trigger is stored, but no transition looks at it
    // during the next 30 frames.
    animator->SetTrigger("Win");
    for (int i = 0; i < 30; ++i) world.Frame();
    EXPECT_EQ(animator->CurrentStateName(), "idle");
    EXPECT_TRUE(animator->IsTriggerSet("Win"));
    animator->SetEnabled(true);
    for (int i = 0; i < 30; ++i) world.Frame();
    EXPECT_EQ(animator->CurrentStateName(), "Win");
    EXPECT_FALSE(animator->IsTriggerSet("Win"));
    // Win takes x from 0 to 6 in one second, so 3 means half a second since the animator was
    // enabled again. Counted from the moment the trigger was set, the state would already be at
    // its end with x at 6.
    EXPECT_NEAR(root->transform().LocalPosition().x, 3, 1e-3);
}

// ---- Loading through the library -------------------------------------------------

TEST(AnimatorLoading, ControllersComeFromTheWorldsLibrary) {
    World world;
    world.AddSubsystem<AnimationLibrary>(ANIM_FIXTURES);
    GameObject* a = world.CreateObject("a");
    world.CreateObject("Body", a);
    Animator* first = a->AddComponent<Animator>();
    first->controller = {"story_step.json"};
    world.Frame();  // Awake ran when it was added, with no controller yet: it loads on first use
    EXPECT_EQ(first->CurrentStateName(), "idle");

    // A template sets fields inside an activation batch, before Awake.
    Animator* second;
    {
        // Holds back Awake until the end of this block, so the controller is already named when it
        // runs.
        World::ActivationBatch batch(world);
        GameObject* b = world.CreateObject("b");
        world.CreateObject("Body", b);
        second = b->AddComponent<Animator>();
        second->controller = {"story_step.json"};
    }
    // No frame has run since the batch closed, so Awake alone must have loaded the controller and
    // entered its default state.
    EXPECT_EQ(second->CurrentStateName(), "idle");
    second->SetTrigger("Win");
    for (int i = 0; i < 30; ++i) world.Frame();
    EXPECT_EQ(second->CurrentStateName(), "Win Loop 1");
}

// Three animators share one file that fails to parse, which separates what is logged per file from
// what is logged per animator.
TEST(AnimatorLoading, ABrokenControllerIsReportedOnceAndTheAnimatorIdles) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    World world;
    world.AddSubsystem<AnimationLibrary>(ANIM_FIXTURES);
    std::vector<Animator*> animators;
    for (int i = 0; i < 3; ++i) {
        // The batch ends with each pass, so every animator wakes with its controller field already
        // set.
        World::ActivationBatch batch(world);
        Animator* a = world.CreateObject(fmt::format("a{}", i))->AddComponent<Animator>();
        a->controller = {"broken.json"};
        animators.push_back(a);
    }
    for (int i = 0; i < 10; ++i) world.Frame();
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "broken.json: at /states/0/tracks/0/keyframes/0/v"));
    // One error for the file plus three for the animators makes 4. The ten frames before this add
    // nothing, so an animator without clips must not try and report again each frame.
    EXPECT_EQ(capture.Count(log::Level::Error), 1u + animators.size())
        << "the file's error once, and one line per animator that has nothing to play";
    EXPECT_EQ(animators[0]->CurrentStateName(), "");
    log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace engine
