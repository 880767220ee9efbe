/*
 * Steps a world frame by frame and checks when delayed calls run, using the frame numbers a small
 * component records. A call is registered on a component under a name and then waits. Frame() runs
 * it once the clock, which gains 1/60 s a frame, has reached its time. A one-time call stops being
 * pending after its run, while a repeating one stays until it is cancelled. Cancelling goes by
 * owner and name, and destroying the owner ends its calls too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/log/check.h"
#include "engine/log/log.h"

namespace engine {
namespace {

struct Caller : Component {
    std::vector<uint64_t> frames;
    void Hit() { frames.push_back(world().clock().FrameCount()); }
};

TEST(DelayedCalls, ARepeatingCallRunsAtItsTimesAndStopsOnCancel) {
    World world;
    auto* c = world.CreateObject("o")->AddComponent<Caller>();
    // Asked at time 0 (before the first frame): first at 0.5 s, then every 0.25 s.
    c->InvokeRepeating("Tick", 0.5, 0.25, [c] { c->Hit(); });
    EXPECT_TRUE(c->IsInvoking("Tick"));
    for (int i = 0; i < 60; ++i) world.Frame();
    // 0.5 s is frame 30 (30/60), and each further 0.25 s adds 15 frames.
    EXPECT_EQ(c->frames, (std::vector<uint64_t>{30, 45, 60}));
    c->CancelInvoke("Tick");
    EXPECT_FALSE(c->IsInvoking("Tick"));
    for (int i = 0; i < 60; ++i) world.Frame();
    // Still active, it would have run again on frames 75, 90, 105 and 120.
    EXPECT_EQ(c->frames.size(), 3u);
}

TEST(DelayedCalls, AOnceCallRunsOnceAndIsPendingUntilThen) {
    World world;
    auto* c = world.CreateObject("o")->AddComponent<Caller>();
    c->Invoke("Later", 0.1, [c] { c->Hit(); });
    // Due at frame 300, so it is still pending after the six frames below and leaves
    // CancelInvoke() without a name something to clear.
    c->Invoke("Other", 5, [] {});
    for (int i = 0; i < 5; ++i) world.Frame();
    EXPECT_TRUE(c->IsInvoking("Later"));
    world.Frame();
    EXPECT_EQ(c->frames, (std::vector<uint64_t>{6}));
    EXPECT_FALSE(c->IsInvoking("Later"));
    EXPECT_TRUE(c->IsInvoking("Other"));
    c->CancelInvoke();
    EXPECT_FALSE(c->IsInvoking());
}

TEST(DelayedCalls, CancelByNameLeavesOtherNamesAndOwners) {
    World world;
    auto* a = world.CreateObject("a")->AddComponent<Caller>();
    auto* b = world.CreateObject("b")->AddComponent<Caller>();
    a->Invoke("Same", 0.05, [a] { a->Hit(); });
    b->Invoke("Same", 0.05, [b] { b->Hit(); });
    a->Invoke("Keep", 0.05, [a] { a->Hit(); });
    a->CancelInvoke("Same");
    for (int i = 0; i < 5; ++i) world.Frame();
    // The one run is "Keep"; both calls were due on frame 3 (3/60 = 0.05 s).
    EXPECT_EQ(a->frames.size(), 1u);
    EXPECT_EQ(b->frames.size(), 1u);
}

TEST(DelayedCalls, TheyGoWithTheirOwnerAndMayRescheduleThemselves) {
    World world;
    GameObject* obj = world.CreateObject("o");
    auto* c = obj->AddComponent<Caller>();
    int chained = 0;
    std::function<void()> again = [&] {
        ++chained;
        c->Invoke("Again", 0, again);
    };
    c->Invoke("Again", 0, again);
    for (int i = 0; i < 3; ++i) world.Frame();
    // One run a frame: rescheduling from inside a call never spins.
    EXPECT_EQ(chained, 3);
    world.Destroy(obj);
    world.Frame();
    // Counted after the frame that follows Destroy, so the test only demands that nothing runs in
    // later frames.
    int before = chained;
    for (int i = 0; i < 3; ++i) world.Frame();
    EXPECT_EQ(chained, before);
}

TEST(DelayedCalls, AnExceptionIsLoggedWithNameAndOwnerAndTheRepeatGoesOn) {
    engine::FailFastOff forgiving;  // the game's own behaviour, not the tests'
    log::SetStderrEnabled(false);
    log::Capture capture;
    World world;
    auto* c = world.CreateObject("Timer")->AddComponent<Caller>();
    int calls = 0;
    c->InvokeRepeating("Check", 0, 0.5, [&] {
        ++calls;
        throw std::runtime_error("boom");
    });
    // Room for three runs even if each half second counts from the previous run: frames 1, 31 and
    // 61.
    for (int i = 0; i < 61; ++i) world.Frame();
    log::SetStderrEnabled(true);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "delayed call 'Check' of Caller on 'Timer': boom"));
}

}  // namespace
}  // namespace engine
