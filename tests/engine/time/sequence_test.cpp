/*
 * Runs coroutines owned by components and checks the frame or physics step on which each wait lets
 * them go on. StartSequence runs the body at once up to its first wait; from then on world.Frame()
 * resumes it when the wait is over. The scheduler keeps the running sequences, so its count shows
 * whether one has ended, whether by finishing, by an exception, by being stopped or through its
 * owner's destruction or deactivation. Frames last 1/60 s and physics steps 0.02 s, which gives
 * the expected numbers below.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/log/check.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Records the frame on which each step of a sequence ran.
struct Timed : Component {
    std::vector<uint64_t> frames;
    std::vector<double> times;
    // Adds one entry to both lists, so equal indexes belong to the same resume. During a physics
    // step the clock reads the step's time, not the frame's.
    void Mark() {
        frames.push_back(world().clock().FrameCount());
        times.push_back(world().clock().Time());
    }
    Sequence WaitThenMark(double seconds) {
        // The wait counts from the moment the body gets here, which is the time of the
        // StartSequence call.
        co_await WaitSeconds(seconds);
        Mark();
    }
    Sequence EveryFrame(int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitFrame();
            Mark();
        }
    }
    Sequence Steps(int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitPhysicsStep();
            Mark();
        }
    }
};

TEST(Sequences, ASecondsWaitResumesOnTheFirstFrameAtOrAfterItsTimeNeverEarlier) {
    struct Case {
        double wait;
        uint64_t frame;  // started on frame 1 (time 1/60)
    };
    // The start is at 1/60 s, so a 0.5 s wait ends exactly at 31/60. With 0.49 it ends at 30.4/60,
    // which rounds up to frame 31, and with 0.51 at 31.6/60, giving frame 32. A zero wait still
    // gives up the current frame and resumes on frame 2.
    for (Case c : {Case{0.5, 31}, Case{0.49, 31}, Case{0.51, 32}, Case{0.0, 2}, Case{1.0 / 60, 2}}) {
        World world;
        auto* t = world.CreateObject("o")->AddComponent<Timed>();
        world.Frame();
        double started = world.clock().Time();
        t->StartSequence(t->WaitThenMark(c.wait));
        for (int i = 0; i < 80; ++i) world.Frame();
        ASSERT_EQ(t->frames.size(), 1u) << c.wait;
        EXPECT_EQ(t->frames[0], c.frame) << c.wait;
        // The small allowance covers rounding in the summed frame times; it is far below the
        // length of a frame.
        EXPECT_GE(t->times[0] + 1e-9, started + c.wait) << c.wait;
    }
}

TEST(Sequences, WaitFrameResumesOncePerFrameStartingWithTheNext) {
    World world;
    auto* t = world.CreateObject("o")->AddComponent<Timed>();
    world.Frame();
    t->StartSequence(t->EveryFrame(3));
    // Three frames more than the sequence needs, so an extra resume would show up in the list.
    for (int i = 0; i < 6; ++i) world.Frame();
    EXPECT_EQ(t->frames, (std::vector<uint64_t>{2, 3, 4}));
}

TEST(Sequences, StoppedDestroyedOrDeactivatedOwnersNeverResume) {
    World world;
    auto* stopped = world.CreateObject("a")->AddComponent<Timed>();
    GameObject* doomedObj = world.CreateObject("b");
    auto* doomed = doomedObj->AddComponent<Timed>();
    GameObject* sleeperObj = world.CreateObject("c");
    auto* sleeper = sleeperObj->AddComponent<Timed>();
    world.Frame();

    // Each wait is due six frames from now, so all three owners are stopped, destroyed or switched
    // off while their sequence is still waiting.
    SequenceHandle h = stopped->StartSequence(stopped->WaitThenMark(0.1));
    doomed->StartSequence(doomed->WaitThenMark(0.1));
    sleeper->StartSequence(sleeper->WaitThenMark(0.1));
    EXPECT_TRUE(world.scheduler().IsRunning(h));
    stopped->StopSequence(h);
    EXPECT_FALSE(world.scheduler().IsRunning(h));
    world.Destroy(doomedObj);
    sleeperObj->SetActive(false);
    for (int i = 0; i < 30; ++i) world.Frame();
    EXPECT_TRUE(stopped->frames.empty());
    EXPECT_TRUE(sleeper->frames.empty());
    // The destroyed owner cannot be asked for its frames any more, so the count of running
    // sequences covers it.
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
    // Reactivation does not bring a stopped sequence back.
    sleeperObj->SetActive(true);
    for (int i = 0; i < 30; ++i) world.Frame();
    EXPECT_TRUE(sleeper->frames.empty());
}

TEST(Sequences, ASequenceMayDestroyItsOwnObjectAndStop) {
    struct SelfDestruct : Component {
        int after = 0;
        Sequence Run() {
            co_await WaitFrame();
            // Destroy is called from inside the object's own coroutine, and the body still runs on
            // to the next co_await. The coroutine and its owner therefore have to outlive this
            // call.
            world().Destroy(&gameObject());
            co_await WaitFrame();
            ++after;  // never: the owner is gone before the next frame
        }
    };
    World world;
    auto* s = world.CreateObject("o")->AddComponent<SelfDestruct>();
    Ref<SelfDestruct> ref(s);
    s->StartSequence(s->Run());
    for (int i = 0; i < 5; ++i) world.Frame();
    // The component is gone, so "after" cannot be read through s; the emptied Ref and the zero
    // count are the evidence instead.
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST(Sequences, StartedInAPhysicsStepTheyResumeOnPhysicsSteps) {
    struct Physical : Timed {
        bool launched = false;
        std::vector<uint64_t> steps;
        Sequence Countdown() {
            for (int i = 0; i < 3; ++i) {
                // Exactly one physics step long, so each turn of the loop should move on by one
                // step and skip none.
                co_await WaitSeconds(0.02);
                steps.push_back(world().clock().FixedStepCount());
                Mark();
            }
        }
        // Starts the sequence from within a step, once only; the flag keeps later steps from
        // starting another.
        void FixedUpdate() override {
            if (!launched) {
                launched = true;
                StartSequence(Countdown());
            }
        }
    };
    World world;
    auto* p = world.CreateObject("o")->AddComponent<Physical>();
    for (int i = 0; i < 12; ++i) world.Frame();
    // Launched on step 1 at 0.02 s: resumed on steps 2, 3 and 4, with the
    // clock reading the step's own time.
    EXPECT_EQ(p->steps, (std::vector<uint64_t>{2, 3, 4}));
    ASSERT_EQ(p->times.size(), 3u);
    // Step 2 runs inside frame 3, whose own time is 0.05 s. Reading 0.04 shows that the clock was
    // set to the step.
    EXPECT_NEAR(p->times[0], 0.04, 1e-9);
    EXPECT_NEAR(p->times[2], 0.08, 1e-9);
}

TEST(Sequences, WaitPhysicsStepFromAFrameSequenceResumesInTheNextStep) {
    World world;
    auto* t = world.CreateObject("o")->AddComponent<Timed>();
    world.Frame();  // t = 1/60: no step yet
    t->StartSequence(t->Steps(2));
    world.Frame();  // t = 2/60: step 1
    world.Frame();  // t = 3/60: step 2
    EXPECT_EQ(t->frames, (std::vector<uint64_t>{2, 3}));
}

TEST(Sequences, WaitUntilAndNestedSequences) {
    struct Nested : Component {
        bool gate = false;
        std::vector<std::string> log;
        Sequence Inner() {
            log.push_back("inner start");
            // The condition is tested again as frames pass, and the outer sequence stays suspended
            // as long as the inner one does.
            co_await WaitUntil([this] { return gate; });
            log.push_back("inner end");
        }
        Sequence Outer() {
            log.push_back("outer start");
            co_await Inner();
            log.push_back("outer end");
        }
    };
    World world;
    auto* n = world.CreateObject("o")->AddComponent<Nested>();
    n->StartSequence(n->Outer());
    // No frame has run yet: both bodies have already gone as far as the first real wait, through
    // the nested co_await as well.
    EXPECT_EQ(n->log, (std::vector<std::string>{"outer start", "inner start"}));
    for (int i = 0; i < 3; ++i) world.Frame();
    EXPECT_EQ(n->log.size(), 2u);
    n->gate = true;
    // One frame is enough for both: when the inner sequence ends, the outer one goes on in that
    // same frame.
    world.Frame();
    EXPECT_EQ(n->log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST(Sequences, AnExceptionEndsOnlyItsSequenceAndIsLoggedWithItsOwner) {
    engine::FailFastOff forgiving;  // the game's own behaviour, not the tests'
    struct Thrower : Component {
        bool caughtInOuter = false;
        Sequence Bad() {
            co_await WaitFrame();
            throw std::runtime_error("format error in LEVEL_LIST");
        }
        Sequence Catching() {
            try {
                // Awaiting hands the exception to this body, so it does not reach the scheduler
                // and is not logged.
                co_await Bad();
            } catch (const std::runtime_error&) {
                caughtInOuter = true;
            }
        }
    };
    log::SetStderrEnabled(false);
    log::Capture capture;
    World world;
    GameObject* obj = world.CreateObject("Services");
    auto* t = obj->AddComponent<Thrower>();
    auto* timed = world.CreateObject("o")->AddComponent<Timed>();
    // Started directly, so no sequence awaits it and its exception ends up in the log.
    t->StartSequence(t->Bad());
    t->StartSequence(t->Catching());
    timed->StartSequence(timed->EveryFrame(3));
    for (int i = 0; i < 5; ++i) world.Frame();
    log::SetStderrEnabled(true);
    EXPECT_TRUE(t->caughtInOuter) << "an awaited sequence's exception comes out of the co_await";
    EXPECT_EQ(timed->frames.size(), 3u);
    // Bad() throws twice, but only the run nobody caught is logged.
    EXPECT_EQ(capture.Count(log::Level::Error), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "Thrower on 'Services': format error in LEVEL_LIST"));
}

TEST(Sequences, AnInactiveObjectCannotStartOne) {
    log::SetStderrEnabled(false);
    World world;
    GameObject* obj = world.CreateObject("o");
    auto* t = obj->AddComponent<Timed>();
    obj->SetActive(false);
    SequenceHandle h = t->StartSequence(t->EveryFrame(1));
    log::SetStderrEnabled(true);
    // A refused start gives back a handle that tests false, and nothing is left with the
    // scheduler.
    EXPECT_FALSE(h);
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

}  // namespace
}  // namespace engine
