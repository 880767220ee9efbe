/*
 * Tests the tween runner: starting tweens, easing, delays, completion callbacks, handles and what
 * ends a tween early. A tween is started through the runner with an owner object and then advanced
 * by World::Frame, one step of 1/60 s at a time, so 30 frames make up the usual 0.5 s. Starting
 * one writes nothing; its start value is read at its first step, which is why the order of tweens
 * and of frames matters in the expected numbers. The returned handle sets the ease, delay and
 * callback, and can kill the tween or ask if it still runs.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/tween_runner.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "test_tintable.h"

namespace engine {
namespace {

using testing::Swatch;

struct Stage {
    World world;
    // The runner is a subsystem of the world above it, so the world must be declared first.
    TweenRunner& tweens = world.AddSubsystem<TweenRunner>();
    GameObject* popup = world.CreateObject("Popup");

    // One frame is 1/60 s, so 15 frames are 0.25 s, half of a 0.5 s tween.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame();
    }
};

// One row a kind of tween: start it from 0 towards 8 over 0.5 s, read it back.
struct KindCase {
    const char* what;
    std::function<Tween(Stage&)> start;
    std::function<float(Stage&)> read;
};

// GoogleTest finds this by its name and argument types and uses it to print a case by its label
// instead of as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.what; }

class TweenKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(TweenKinds, ReachHalfwayAtHalfTimeAndTheEndExactly) {
    const KindCase& c = GetParam();
    Stage stage;
    GameObject* parent = stage.world.CreateObject("Parent");
    parent->transform().SetLocalPosition({100, 0, 0});
    // Passing false keeps the popup's local position, so it stays at local 0 and ends up at world
    // x = 100. That lets the local and world cases start from different numbers.
    stage.popup->SetParent(parent, false);
    // Scale is 1 by default and has to be zeroed for its case to start from 0 like the others.
    stage.popup->transform().SetLocalScale({0, 0, 0});
    stage.popup->AddComponent<Swatch>(Color(0, 0, 0, 0));
    // The ease is set to linear because the default would not give the midpoint: 8 * 0.5 = 4 after
    // 15 frames.
    c.start(stage).SetEase(Ease::Linear);
    stage.Frames(15);
    EXPECT_NEAR(c.read(stage), 4, 1e-4) << c.what;
    stage.Frames(15);
    // The comparison is exact on purpose: the last step must write the target itself, without a
    // rounding error left from interpolating.
    EXPECT_EQ(c.read(stage), 8) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Tweens, TweenKinds,
    ::testing::Values(
        KindCase{"scale",
                 [](Stage& s) {
                     return s.tweens.TweenScale(*s.popup, {8, 8, 8}, 0.5f);
                 },
                 [](Stage& s) { return s.popup->transform().LocalScale().y; }},
        KindCase{"local position",
                 [](Stage& s) {
                     return s.tweens.TweenLocalPosition(*s.popup, {8, 0, 0}, 0.5f);
                 },
                 [](Stage& s) { return s.popup->transform().LocalPosition().x; }},
        // World space: the parent sits at x = 100, so world 108 is local 8.
        KindCase{"world position",
                 [](Stage& s) {
                     return s.tweens.TweenPosition(*s.popup, {108, 0, 0}, 0.5f);
                 },
                 [](Stage& s) { return s.popup->transform().Position().x - 100; }},
        KindCase{
            "colour",
            [](Stage& s) {
                // The target of 8 lies outside the usual 0 to 1 range for a colour, so this case
                // also needs the tween not to clamp it.
                return s.tweens.TweenColor(*s.popup->GetComponent<Swatch>(), *s.popup, {8, 8, 8, 8}, 0.5f);
            },
            [](Stage& s) { return s.popup->GetComponent<Swatch>()->color.a; }},
        KindCase{"float through functions",
                 [](Stage& s) {
                     // The two functions are called long after this lambda has returned, so they
                     // capture the pointer by value rather than a reference to a local.
                     Transform* t = &s.popup->transform();
                     return s.tweens.TweenFloat(
                         *s.popup, [t] { return t->LocalRotation(); },
                         [t](float v) { t->SetLocalRotation(v); }, 8, 0.5f);
                 },
                 [](Stage& s) { return s.popup->transform().LocalRotation(); }}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a case's name, so "local
        // position" becomes "local_position". The results must also stay distinct, since duplicate
        // names are rejected.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(Tweens, EaseOutQuadUnlessToldOtherwise) {
    Stage stage;
    stage.popup->transform().SetLocalScale({0, 0, 0});
    stage.tweens.TweenScale(*stage.popup, Vec3::One(), 0.5f);
    stage.Frames(15);
    EXPECT_NEAR(stage.popup->transform().LocalScale().x, 0.75f, 1e-4) << "1 - (1 - 0.5)^2";

    // The new default applies to the tween started after it. Map goes from 1 to 0.75, so halfway
    // is 1 - 0.25 * 0.5 = 0.875; easing out would already have reached 0.8125.
    stage.tweens.SetDefaultEase(Ease::Linear);
    GameObject* map = stage.world.CreateObject("Map");
    stage.tweens.TweenScale(*map, {0.75f, 0.75f, 0.75f}, 0.5f);
    stage.Frames(15);
    EXPECT_NEAR(map->transform().LocalScale().x, 0.875f, 1e-4);
}

TEST(Tweens, CompletionRunsOnceOnTheFrameThatWritesTheEnd) {
    Stage stage;
    stage.popup->transform().SetLocalScale({0, 0, 0});
    int completions = 0;
    // Minus one is a value the tween never writes, so it shows whether the callback ran at all.
    float scaleSeen = -1;
    Tween t = stage.tweens.TweenScale(*stage.popup, Vec3::One(), 0.5f).OnComplete([&] {
        ++completions;
        scaleSeen = stage.popup->transform().LocalScale().x;
    });
    // One frame short of the end: 29/60 s is about 0.483 s, so the tween must still be active.
    stage.Frames(29);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(t.IsActive());
    stage.Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(scaleSeen, 1.0f) << "the callback sees the end value";
    EXPECT_FALSE(t.IsActive());
    // Another full duration passes to show that a finished tween neither runs its callback again
    // nor stays counted.
    stage.Frames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(stage.tweens.ActiveCount(), 0u);
}

TEST(Tweens, BlinkOutAndBackEndsWhiteAfterOneSecond) {
    Stage stage;
    Swatch* hint = stage.popup->AddComponent<Swatch>(Color::White());
    bool back = false;
    stage.tweens.TweenColor(*hint, *stage.popup, {1, 1, 1, 0.25f}, 0.5f).OnComplete([&] {
        // The way back is started inside the first tween's callback in frame 30 and takes its
        // first step in frame 31. It therefore ends in frame 60, which the 30 + 15 + 14 + 1 frames
        // below close in on.
        stage.tweens.TweenColor(*hint, *stage.popup, Color::White(), 0.5f).OnComplete([&] { back = true; });
    });
    stage.Frames(30);
    EXPECT_FLOAT_EQ(hint->color.a, 0.25f);
    stage.Frames(15);
    EXPECT_GT(hint->color.a, 0.25f);
    EXPECT_LT(hint->color.a, 1.0f);
    stage.Frames(14);
    // This is frame 59, the last one on which the way back may still be unfinished.
    EXPECT_FALSE(back);
    stage.Frames(1);
    EXPECT_TRUE(back);
    EXPECT_EQ(hint->color, Color::White());
}

TEST(Tweens, DestroyingTheOwnerKillsItsTweensSilently) {
    Stage stage;
    Swatch* tint = stage.popup->AddComponent<Swatch>();
    GameObject* other = stage.world.CreateObject("Other");
    Swatch* otherTint = other->AddComponent<Swatch>();
    int completions = 0;
    Tween scale = stage.tweens.TweenScale(*stage.popup, {2, 2, 2}, 0.5f).OnComplete([&] { ++completions; });
    stage.tweens.TweenColor(*tint, *stage.popup, Color::Black(), 0.5f).OnComplete([&] { ++completions; });
    // A colour tween whose target component goes while its owner stays.
    stage.tweens.TweenColor(*otherTint, *other, Color::Black(), 0.5f).OnComplete([&] { ++completions; });
    stage.Frames(10);
    // Both tweens owned by the popup have to end here, including the colour tween, which writes to
    // a component of that same object.
    stage.world.Destroy(stage.popup);
    // Only the component is destroyed and the owner lives on, so the owner check alone would not
    // stop this tween from writing to a target that is gone.
    stage.world.Destroy(otherTint);
    // The 40 frames in total exceed the 30 the tweens needed, so a survivor would have completed
    // and been counted.
    stage.Frames(30);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_EQ(stage.tweens.ActiveCount(), 0u);
}

TEST(Tweens, DurationZeroLandsOnTheNextUpdate) {
    Stage stage;
    int completions = 0;
    Tween t = stage.tweens.TweenLocalPosition(*stage.popup, {5, 6, 0}, 0).OnComplete([&] { ++completions; });
    // A zero duration does not finish the tween inside the call, which leaves time to attach
    // OnComplete to the returned handle.
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(stage.popup->transform().LocalPosition(), Vec3(0, 0, 0)) << "not during the call";
    stage.Frames(1);
    EXPECT_EQ(stage.popup->transform().LocalPosition(), Vec3(5, 6, 0));
    EXPECT_EQ(completions, 1);
    stage.Frames(3);
    EXPECT_EQ(completions, 1);
}

TEST(Tweens, TwoTweensOnOneValueBothWriteAndTheLaterWins) {
    Stage stage;
    stage.tweens.SetDefaultEase(Ease::Linear);
    // Run alone, this tween would be at 10 * 0.25 = 2.5 after 15 frames.
    stage.tweens.TweenLocalPosition(*stage.popup, {10, 0, 0}, 1.0f);
    stage.tweens.TweenLocalPosition(*stage.popup, {-4, 0, 0}, 0.5f);
    stage.Frames(15);
    // The second writes last; it read its start after the first moved the value in frame 1.
    const float firstAfterOneFrame = 10.0f / 60;
    // The start is 10/60, about 0.167, and halfway from there to -4 is about -1.917.
    EXPECT_NEAR(stage.popup->transform().LocalPosition().x,
                firstAfterOneFrame + (-4 - firstAfterOneFrame) * 0.5f, 1e-4);
    // This makes 45 frames. The second tween ended at frame 30, so the first is the only writer
    // and stands at 10 * 0.75 = 7.5.
    stage.Frames(30);
    EXPECT_NEAR(stage.popup->transform().LocalPosition().x, 7.5f, 1e-4)
        << "the first tween was not cancelled by the second";
}

TEST(Tweens, WriteInTheOrderTheyStartedEvenInReusedSlots) {
    Stage stage;
    stage.tweens.SetDefaultEase(Ease::Linear);
    // Leave a free slot ahead of the long tween, then start the later one in it.
    stage.tweens.TweenLocalPosition(*stage.popup, {1, 0, 0}, 0);
    stage.tweens.TweenLocalPosition(*stage.popup, {10, 0, 0}, 1.0f);
    // This frame finishes the zero-length tween and frees its slot, while the long tween behind it
    // takes its first step from 1.
    stage.Frames(1);
    stage.tweens.TweenLocalPosition(*stage.popup, {-4, 0, 0}, 0.5f);
    stage.Frames(15);
    // The long tween alone would be near 1 + 9 * 16/60 = 3.4 by now. A negative x is possible only
    // if the tween in the reused slot is updated after it, so slot order must not decide.
    EXPECT_LT(stage.popup->transform().LocalPosition().x, 0) << "the later tween writes last";
}

TEST(Tweens, KilledAndStaleHandlesDoNothing) {
    Stage stage;
    int completions = 0;
    Tween first = stage.tweens.TweenScale(*stage.popup, {3, 3, 3}, 0.5f).OnComplete([&] { ++completions; });
    stage.Frames(10);
    first.Kill();
    // Killing leaves the value where it was, neither finishing the move nor undoing it, so the
    // value is kept here for comparison.
    float held = stage.popup->transform().LocalScale().x;
    stage.Frames(30);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(stage.popup->transform().LocalScale().x, held);

    // The next tween reuses the slot; the old handle must not reach it.
    Tween second = stage.tweens.TweenScale(*stage.popup, {1, 1, 1}, 0.5f).OnComplete([&] { ++completions; });
    first.Kill();
    // Adding 100 instead of 1 makes it plain if the stale handle's callback ever reaches the
    // second tween.
    first.OnComplete([&] { completions += 100; });
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    stage.Frames(30);
    EXPECT_EQ(completions, 1);
    // A handle that was never given a tween must accept the same calls.
    Tween never;
    never.Kill();
    EXPECT_FALSE(never.IsActive());
}

TEST(Tweens, ADelayedTweenStartsFromWhereTheValueIsThen) {
    Stage stage;
    stage.tweens.SetDefaultEase(Ease::Linear);
    stage.tweens.TweenLocalPosition(*stage.popup, {1, 0, 0}, 0.5f);
    // The value is 0 now and the target is 0 too. If the start were read at this point, nothing
    // would move; read after the delay it is 1.
    stage.tweens.TweenLocalPosition(*stage.popup, {0, 0, 0}, 0.5f).SetDelay(0.5f);
    stage.Frames(30);
    EXPECT_FLOAT_EQ(stage.popup->transform().LocalPosition().x, 1);
    stage.Frames(15);
    // A quarter of a second past the delay the tween is halfway from 1 to 0.
    EXPECT_NEAR(stage.popup->transform().LocalPosition().x, 0.5f, 1e-4);
    stage.Frames(15);
    EXPECT_EQ(stage.popup->transform().LocalPosition().x, 0);
}

TEST(Tweens, CallbacksMayDestroyObjectsAndStartTweens) {
    Stage stage;
    GameObject* star = stage.world.CreateObject("Star");
    int starDone = 0, chained = 0;
    stage.tweens.TweenScale(*star, {2, 2, 2}, 1.0f).OnComplete([&] { ++starDone; });
    // The callback destroys its own tween's owner and that of another running tween, and starts a
    // new one, all while the runner is in the middle of its update.
    stage.tweens.TweenScale(*stage.popup, {2, 2, 2}, 0.5f).OnComplete([&] {
        stage.world.Destroy(star);
        stage.world.Destroy(stage.popup);
        GameObject* next = stage.world.CreateObject("Next");
        // Even a zero-length tween has to wait: it must not be stepped in the update that started
        // it.
        stage.tweens.TweenScale(*next, {4, 4, 4}, 0).OnComplete([&] { ++chained; });
    });
    stage.Frames(30);
    EXPECT_EQ(chained, 0) << "a tween started in a callback waits for the next frame";
    stage.Frames(40);
    EXPECT_EQ(chained, 1);
    // The star's tween needed 60 frames and its owner went at frame 30, so its callback must stay
    // silent although 70 frames have passed.
    EXPECT_EQ(starDone, 0);
    EXPECT_EQ(stage.world.Find("Next")->transform().LocalScale().x, 4);
}

TEST(Tweens, ASetterThatThrowsStopsOnlyItsOwnTween) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    Stage stage;
    float value = 0;
    // The failing tween is started first, so its exception is thrown before the good tween gets
    // its step in the same frame.
    Tween bad = stage.tweens.TweenFloat(
        *stage.popup, [] { return 0.0f; }, [](float) { throw std::runtime_error("slider gone"); }, 1, 0.5f);
    Tween good = stage.tweens.TweenFloat(
        *stage.popup, [&] { return value; }, [&](float v) { value = v; }, 1, 0.5f);
    stage.Frames(30);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "slider gone"));
    // One error in 30 frames means the tween was ended at its first throw and not tried again.
    EXPECT_EQ(capture.Count(log::Level::Error), 1u);
    (void)good;
    log::SetStderrEnabled(true);
}

TEST(Tweens, ASetterMayKillItsOwnTween) {
    Stage stage;
    int writes = 0;
    // The handle is declared ahead of the call so that the setter can capture it by reference. The
    // assignment is done before the setter first runs, as starting a tween writes nothing.
    Tween self;
    self = stage.tweens.TweenFloat(
        *stage.popup, [] { return 0.0f; },
        [&](float) {
            ++writes;
            self.Kill();
        },
        1, 0.5f);
    stage.Frames(5);
    // The kill comes from inside the write, and the remaining four frames must not write again.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stage.tweens.ActiveCount(), 0u);
    // Its slot is free again and works for the next tween.
    stage.tweens.TweenScale(*stage.popup, {2, 2, 2}, 0);
    stage.Frames(1);
    EXPECT_EQ(stage.popup->transform().LocalScale().x, 2);
}

TEST(Tweens, TheWorldsRunnerIsFoundOrAdded) {
    World world;
    GameObject* o = world.CreateObject("o");
    // No runner has been added to this world, so the free function has to add one before it can
    // start the tween.
    TweenScale(*o, {2, 2, 2}, 0);
    // Both lookups must give the same runner; a second one would leave the tween above in a runner
    // nobody asks for.
    EXPECT_EQ(&Tweens(world), world.GetSubsystem<TweenRunner>());
    world.Frame();
    EXPECT_EQ(o->transform().LocalScale().x, 2);
}

}  // namespace
}  // namespace engine
