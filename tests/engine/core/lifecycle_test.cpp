/*
 * Checks when a World calls back into components: on creation, in each frame, on activation
 * changes, on pausing and on destruction. Most tests attach a Recorder, drive the world by calling
 * Frame by hand, and compare the journal with the exact sequence expected. Awake and OnEnable come
 * straight from AddComponent on an active object, while Start waits for a frame, so where Frame is
 * called decides what a journal may hold. The rest cover exceptions thrown by callbacks, failed
 * checks, fixed steps and work posted from another thread.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/check.h"
#include "engine/log/log.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes its lifecycle calls to a journal the test owns, but only counts updates, so journals
// compare equal however many frames ran. The journal is held by reference: declare it before the
// World, so that it is destroyed after it and callbacks run during teardown still have somewhere
// to write.
struct Recorder : Component {
    explicit Recorder(Journal& j, std::string tag = "r") : journal(j), tag(std::move(tag)) {}
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { journal.push_back(tag + (p ? ".Pause" : ".Resume")); }
    Journal& journal;
    std::string tag;
    int updates = 0, fixedUpdates = 0;
};

TEST(Lifecycle, CallbacksRunInOrderAndOnceEach) {
    Journal j;
    World world;
    GameObject* obj = world.CreateObject("o");
    Recorder* r = obj->AddComponent<Recorder>(j);
    EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable"}));
    world.Frame();
    world.Frame();
    EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable", "r.Start"}));
    // Two frames give two updates, so the frame that runs Start also runs the first Update.
    EXPECT_EQ(r->updates, 2);
    world.Destroy(obj);
    world.Frame();
    EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.OnDisable", "r.OnDestroy"}));
}

TEST(Lifecycle, ActiveStateFollowsTheHierarchy) {
    Journal j;
    World world;
    GameObject* parent = world.CreateObject("p");
    GameObject* child = world.CreateObject("c", parent);
    Recorder* r = child->AddComponent<Recorder>(j, "c");
    world.Frame();
    // Drops Awake, OnEnable and Start, leaving only what the activation changes below cause.
    j.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(j, (Journal{"c.OnDisable"}));
    int before = r->updates;
    world.Frame();
    EXPECT_EQ(r->updates, before) << "inactive objects get no updates";

    // The child is already inactive through its parent, so clearing its own flag calls nothing. It
    // then keeps the child off when the parent returns, and only setting it again brings OnEnable.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(j, (Journal{"c.OnDisable"})) << "child is still inactive on its own";
    child->SetActive(true);
    EXPECT_EQ(j, (Journal{"c.OnDisable", "c.OnEnable"}));

    r->SetEnabled(false);
    // Disabling twice must call OnDisable once: the journal ends at three entries, OnDisable,
    // OnEnable, OnDisable.
    r->SetEnabled(false);
    EXPECT_EQ(j.back(), "c.OnDisable");
    EXPECT_EQ(j.size(), 3u);
}

// Updates go in the order components were added, whatever was hidden,
// shown, disabled or destroyed in between, and a change made by an earlier
// update in the same pass counts for the later ones.
TEST(Lifecycle, UpdatesKeepTheirOrderAsObjectsComeAndGo) {
    // Records its number before running its hook, so a ticker that changes others is listed even
    // if the hook alters the pass.
    struct Ticker : Component {
        Ticker(std::vector<int>& order, int n) : order(order), n(n) {}
        void Update() override {
            order.push_back(n);
            if (onUpdate) onUpdate();
        }
        std::vector<int>& order;
        int n;
        std::function<void()> onUpdate;
    };
    World world;
    std::vector<int> order;
    std::vector<Ticker*> tickers;
    // Enough of them for long runs of hidden ones.
    for (int n = 0; n < 40; ++n)
        tickers.push_back(world.CreateObject("t" + std::to_string(n))->AddComponent<Ticker>(order, n));
    world.Frame();  // Start
    // Leaves only the multiples of 13 shown: 0, 13, 26 and 39, with twelve hidden tickers between
    // neighbours.
    for (int n = 0; n < 40; ++n)
        if (n % 13 != 0) tickers[static_cast<size_t>(n)]->gameObject().SetActive(false);
    order.clear();
    world.Frame();
    EXPECT_EQ(order, (std::vector<int>{0, 13, 26, 39}));

    // Ticker 13 shows 30 (later in the list: this pass) and 5 (earlier: next
    // pass), and hides 26 and disables 39 (later: not this pass).
    tickers[13]->onUpdate = [&] {
        tickers[30]->gameObject().SetActive(true);
        tickers[5]->gameObject().SetActive(true);
        tickers[26]->gameObject().SetActive(false);
        tickers[39]->SetEnabled(false);
        // Makes the hook run once. It destroys the closure now running, captures included, so it
        // must stay the last statement.
        tickers[13]->onUpdate = nullptr;
    };
    order.clear();
    world.Frame();
    // 30 lies ahead of 13 and joins this pass. 5 lies behind and has to wait, while 26 and 39 drop
    // out before their turn.
    EXPECT_EQ(order, (std::vector<int>{0, 13, 30}));
    order.clear();
    world.Frame();
    EXPECT_EQ(order, (std::vector<int>{0, 5, 13, 30}));

    // This destroys the component alone, and ticker 0 is gone from the next pass. The loop below
    // destroys whole objects, which were hidden at the time.
    world.Destroy(tickers[0]);
    tickers[39]->SetEnabled(true);
    for (int n = 20; n < 25; ++n) world.Destroy(&tickers[static_cast<size_t>(n)]->gameObject());
    tickers[22]->gameObject().SetActive(true);  // shown: its frame runs, it goes at the end of it
    order.clear();
    world.Frame();
    EXPECT_EQ(order, (std::vector<int>{5, 13, 22, 30, 39}));
    GameObject* late = world.CreateObject("late");
    late->AddComponent<Ticker>(order, 99);
    // Ticker 5 is already shown, so for it this changes nothing. 26 stays hidden, 0 and 20 to 24
    // are destroyed, and 99 comes last as the newest.
    for (int n = 1; n < 13; ++n) tickers[static_cast<size_t>(n)]->gameObject().SetActive(true);
    world.Frame();  // the new one starts
    order.clear();
    world.Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 30, 39, 99}));
}

TEST(Lifecycle, ObjectsMadeInactiveAwakeOnlyWhenFirstActivated) {
    Journal j;
    World world;
    GameObject* obj = world.CreateObject("o");
    // Must come before AddComponent: on an active object Awake would run inside that call, and the
    // empty journal below would not hold.
    obj->SetActive(false);
    obj->AddComponent<Recorder>(j);
    world.Frame();
    EXPECT_TRUE(j.empty());
    obj->SetActive(true);
    world.Frame();
    EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable", "r.Start"}));
}

TEST(Lifecycle, ABatchHoldsAwakeUntilTheTreeIsComplete) {
    Journal j;
    World world;
    struct Needy : Component {
        Ref<GameObject> partner;
        bool sawPartner = false;
        void Awake() override { sawPartner = static_cast<bool>(partner); }
    };
    Needy* needy;
    {
        // Awake waits until this goes out of scope at the closing brace. Without it, Awake would
        // run inside AddComponent, before `partner` is assigned, and `sawPartner` would stay
        // false.
        World::ActivationBatch batch(world);
        GameObject* a = world.CreateObject("a");
        needy = a->AddComponent<Needy>();
        GameObject* b = world.CreateObject("b", a);
        needy->partner = b;
    }
    EXPECT_TRUE(needy->sawPartner);
}

TEST(Lifecycle, ExceptionsInCallbacksAreLoggedAndTheLoopGoesOn) {
    engine::FailFastOff forgiving;  // the game's own behaviour, not the tests'
    struct Faulty : Component {
        int updates = 0;
        void Update() override {
            // Counted before the throw, so the total is the number of calls. Two after two frames
            // shows that a component that threw is not switched off.
            ++updates;
            throw std::runtime_error("bad level data");
        }
    };
    log::SetStderrEnabled(false);
    log::Capture capture;
    Journal j;
    World world;
    GameObject* obj = world.CreateObject("Board");
    Faulty* faulty = obj->AddComponent<Faulty>();
    Recorder* healthy = world.CreateObject("Other")->AddComponent<Recorder>(j);
    world.Frame();
    world.Frame();
    log::SetStderrEnabled(true);
    EXPECT_EQ(faulty->updates, 2);
    EXPECT_EQ(healthy->updates, 2);
    // One error per failing call: one component failing in two frames gives two lines, and the
    // healthy one adds none.
    ASSERT_EQ(capture.Count(log::Level::Error), 2u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "Faulty on 'Board' during Update: bad level data"));
}

TEST(Lifecycle, UnderFailFastAnExceptionInACallbackFailsTheCaller) {
    // Tests run this way, so a component that throws fails the test that
    // made it throw instead of leaving one log line behind.
    struct Faulty : Component {
        void Update() override { throw std::runtime_error("bad level data"); }
    };
    // Guards the premise: with fail-fast off, the exception would be logged and swallowed, and
    // EXPECT_THROW would fail for the wrong reason.
    ASSERT_TRUE(engine::FailFast());
    log::SetStderrEnabled(false);
    log::Capture capture;
    World world;
    world.CreateObject("Board")->AddComponent<Faulty>();
    // EXPECT_THROW catches the exception, so the line that turns stderr back on is still reached.
    EXPECT_THROW(world.Frame(), std::runtime_error);
    log::SetStderrEnabled(true);
    // The error is logged as well as thrown, so the message naming component, object and callback
    // isn't lost.
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "Faulty on 'Board' during Update: bad level data"));
}

// The pattern is a regular expression, so the plus signs of the condition are escaped. The suite
// name ends in DeathTest, which makes GoogleTest run it ahead of the others, before they start
// threads.
TEST(LifecycleDeathTest, AFailedAssertionAbortsNamingItsPlace) {
    EXPECT_DEATH(RUBOUT_ASSERT(1 + 1 == 3, "the {} is not wired", "HUD"),
                 "lifecycle_test.cpp:[0-9]+: assertion failed: 1 \\+ 1 == 3: the HUD is not wired");
}

TEST(Lifecycle, OutsideInputIsRequiredWithOneLoggedLine) {
    log::SetStderrEnabled(false);
    log::Capture capture;
    EXPECT_TRUE(engine::Require(true, "never logged"));
    EXPECT_FALSE(engine::Require(false, "prefs.sqlite3: \"CurrentLevel\" is not a number"));
    log::SetStderrEnabled(true);
    // Both calls are counted together, so one line in all shows that a condition that holds logs
    // nothing.
    EXPECT_EQ(capture.Count(log::Level::Error), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "\"CurrentLevel\" is not a number"));
}

TEST(Lifecycle, PauseAndResumeReachEveryAwakeComponent) {
    Journal j;
    World world;
    world.CreateObject("a")->AddComponent<Recorder>(j, "a");
    GameObject* kept = world.CreateObject("k");
    // A kept object must hear of pausing just like an ordinary one.
    world.DontDestroyOnLoad(kept);
    kept->AddComponent<Recorder>(j, "k");
    j.clear();
    world.SetPaused(true);
    // Pausing a paused world is no change, so each component gets a single Pause.
    world.SetPaused(true);
    world.SetPaused(false);
    // Which object hears first is not part of the rule, so sorting takes the order out of the
    // comparison.
    std::sort(j.begin(), j.end());
    EXPECT_EQ(j, (Journal{"a.Pause", "a.Resume", "k.Pause", "k.Resume"}));
}

TEST(Lifecycle, FixedUpdateRunsOnceEveryFiftiethOfASecond) {
    Journal j;
    World world;
    Recorder* r = world.CreateObject("o")->AddComponent<Recorder>(j);
    for (int i = 0; i < 60; ++i) world.Frame();
    // One second of frames: fifty physics steps, never more.
    EXPECT_EQ(r->fixedUpdates, 50);
    EXPECT_EQ(r->updates, 60);
    EXPECT_EQ(world.clock().FixedStepCount(), 50u);
}

TEST(Lifecycle, ComponentsAddedDuringUpdateStartOnTheNextFrame) {
    Journal j;
    World world;
    struct Spawner : Component {
        // Has no initial value, so the test must set it before the first Frame, where Update
        // dereferences it.
        Journal* journal;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            world().CreateObject("spawned")->AddComponent<Recorder>(*journal, "s");
        }
    };
    auto* spawner = world.CreateObject("o")->AddComponent<Spawner>();
    spawner->journal = &j;
    world.Frame();
    // The new component wakes at once, in the middle of the update pass, but Start is not run in
    // that same frame.
    EXPECT_EQ(j, (Journal{"s.Awake", "s.OnEnable"}));
    world.Frame();
    EXPECT_EQ(j.back(), "s.Start");
}

TEST(Lifecycle, DestroyCallbacksMayDestroyOtherObjects) {
    struct Chain : Component {
        Ref<GameObject> next;
        // Destroying `a` sets off `b`, whose callback sets off `c`. The single Frame below must
        // follow the whole chain, not one link per frame.
        void OnDestroy() override { world().Destroy(next.Get()); }
    };
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    GameObject* c = world.CreateObject("c");
    a->AddComponent<Chain>()->next = b;
    b->AddComponent<Chain>()->next = c;
    // The raw pointers dangle after the frame, so the check goes through a Ref, which turns false
    // once its object is gone.
    Ref<GameObject> cr(c);
    world.Destroy(a);
    world.Frame();
    EXPECT_FALSE(cr);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(Lifecycle, WorkPostedFromAnotherThreadRunsOnTheNextFrameInOrder) {
    World world;
    std::vector<int> ran;
    std::thread worker([&] {
        // `i` is copied because the loop has moved on by the time the work runs. `ran` is shared
        // by reference without a lock, as only the main thread touches it.
        for (int i = 0; i < 100; ++i) world.Post([&ran, i] { ran.push_back(i); });
    });
    // Waiting here puts all hundred items in the queue ahead of the nested one posted below.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs off the main thread";
    // Work posted while posted work runs waits for the frame after.
    world.Post([&] { world.Post([&] { ran.push_back(-1); }); });
    world.Frame();
    // Exactly 100, as the inner post, made while the queue was being run, is held back for the
    // second frame.
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    world.Frame();
    EXPECT_EQ(ran.back(), -1);
}

}  // namespace
}  // namespace engine
