// Tweens and animators run every frame for every popup, hint and level
// object; in steady state they must not touch the heap. This binary counts
// every operator new of the process, so it holds nothing else.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/animator.h"
#include "engine/anim/tween_runner.h"
#include "engine/core/world.h"
#include "test_tintable.h"
#include "tests/support/allocation_counter.h"

using rubout_test::allocations;
using rubout_test::counting;

namespace engine {
namespace {

using testing::Swatch;

// Allocations made by `frames` frames of the world.
long AllocationsOver(World& world, int frames) {
    allocations = 0;
    counting = true;
    for (int i = 0; i < frames; ++i) world.Frame();
    counting = false;
    return allocations.load();
}

// Without this the other tests could pass because nothing was counted.
TEST(SteadyState, TheCounterSeesAllocations) {
    World world;
    GameObject* o = world.CreateObject("o");
    allocations = 0;
    counting = true;
    Tweens(world).TweenScale(*o, {2, 2, 2}, 1);
    counting = false;
    EXPECT_GT(allocations.load(), 0);
}

// Hints blink for ever: each completion starts the tween back, so tweens
// start, finish and reuse slots every few frames.
struct Blinker {
    TweenRunner* tweens;
    Swatch* tint;
    GameObject* owner;
    bool out = true;
    void Next() {
        Color to = out ? Color(1, 1, 1, 0.25f) : Color::White();
        out = !out;
        tweens->TweenColor(*tint, *owner, to, 0.1f).OnComplete([this] { Next(); });
    }
};

TEST(SteadyState, TweensThatKeepRestartingDoNotAllocate) {
    World world;
    TweenRunner& tweens = world.AddSubsystem<TweenRunner>();
    std::vector<Blinker> blinkers;
    blinkers.reserve(100);
    for (int i = 0; i < 100; ++i) {
        GameObject* o = world.CreateObject("hint");
        blinkers.push_back({&tweens, o->AddComponent<Swatch>(), o});
        blinkers.back().Next();
        tweens.TweenScale(*o, {0.75f, 0.75f, 1}, 0.5f + 0.01f * static_cast<float>(i));
    }
    for (int i = 0; i < 120; ++i) world.Frame();  // the scale tweens are done; the blinks go on
    EXPECT_EQ(AllocationsOver(world, 120), 0);
    EXPECT_EQ(tweens.ActiveCount(), 100u);
}

TEST(SteadyState, AnimatorsDoNotAllocate) {
    World world;
    auto clips = ParseAnimationClipSet(R"({"default": "Win", "states": [
        {"name": "Win", "length": 0.25, "next": "Win Loop 1", "tracks": [
            {"path": "Arm", "property": "rotation", "keyframes": [{"t": 0, "v": 0}, {"t": 0.25, "v": 30}]}]},
        {"name": "Win Loop 1", "length": 0.25, "next": "Win", "tracks": [
            {"path": "Arm", "property": "color", "keyframes": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.25, "v": [1, 0, 0]}]},
            {"path": "Arm/Flag", "property": "active", "keyframes": [{"t": 0, "v": true}, {"t": 0.1, "v": false}]}]}
    ]})",
                                       "loop.json")
                     .clips;
    ASSERT_NE(clips, nullptr);
    for (int i = 0; i < 50; ++i) {
        GameObject* o = world.CreateObject("object");
        GameObject* arm = world.CreateObject("Arm", o);
        arm->AddComponent<Swatch>();
        world.CreateObject("Flag", arm);
        o->AddComponent<Animator>()->SetController(clips);
    }
    for (int i = 0; i < 60; ++i) world.Frame();
    EXPECT_EQ(AllocationsOver(world, 120), 0);
}

}  // namespace
}  // namespace engine
