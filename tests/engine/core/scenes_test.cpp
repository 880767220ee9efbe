/*
 * Checks what a World keeps and drops when it loads a scene. Scenes are registered as an index, a
 * name and a function that creates their objects; LoadScene acts at once outside a frame and waits
 * for the frame's end inside one.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace engine {
namespace {

struct Ticker : Component {
    // Points to a counter owned by the test, which can still be read once the component is gone.
    int* resumes = nullptr;
    Sequence Loop() {
        for (;;) {
            co_await WaitFrame();
            ++*resumes;
        }
    }
    void Start() override { StartSequence(Loop()); }
};

TEST(Scenes, LoadingASceneKeepsOnlyKeptObjects) {
    World world;
    int loadingResumes = 0;
    Ref<GameObject> root, services, board;
    world.RegisterScene(0, "loading", [&](World& w) {
        root = w.CreateObject("Root");
        w.DontDestroyOnLoad(root.Get());
        services = w.CreateObject("Services", root.Get());
        board = w.CreateObject("Splash");
        board->AddComponent<Ticker>()->resumes = &loadingResumes;
    });
    world.RegisterScene(1, "game", [&](World& w) { w.CreateObject("Board"); });

    world.LoadScene(0);
    EXPECT_EQ(world.ActiveScene(), 0);
    world.Frame();
    world.Frame();
    // The first frame runs Start, and the sequence stops at its first WaitFrame; only the second
    // frame resumes it, so two frames count one.
    EXPECT_EQ(loadingResumes, 1);

    world.LoadScene(1);  // outside a frame: at once
    EXPECT_FALSE(board);
    EXPECT_TRUE(root);
    EXPECT_TRUE(services);
    EXPECT_NE(world.Find("Board"), nullptr);
    EXPECT_EQ(world.ActiveSceneName(), "game");
    // A sequence still running would push the counter past 1 during these frames.
    for (int i = 0; i < 5; ++i) world.Frame();
    EXPECT_EQ(loadingResumes, 1) << "the sequence went with its scene";
    EXPECT_EQ(world.scheduler().RunningCount(), 0u);
}

TEST(Scenes, ALoadAskedForDuringAFrameHappensAtItsEnd) {
    World world;
    world.RegisterScene(0, "a", [](World& w) { w.CreateObject("A"); });
    world.RegisterScene(1, "b", [](World& w) { w.CreateObject("B"); });
    struct Switcher : Component {
        bool sawA = false, asked = false;
        void Update() override {
            if (asked) return;
            asked = true;
            world().LoadScene(1);
            sawA = world().Find("A") != nullptr;
        }
    };
    world.LoadScene(0);
    // The Switcher must sit on a kept object: it has to survive the load it asks for, so that s
    // can still be read. Its asked flag stops the second frame from loading again.
    GameObject* keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    auto* s = keeper->AddComponent<Switcher>();
    world.Frame();
    world.Frame();
    EXPECT_TRUE(s->sawA);
    EXPECT_EQ(world.Find("A"), nullptr);
    EXPECT_NE(world.Find("B"), nullptr);
}

TEST(Scenes, AnUnknownSceneIndexChangesNothing) {
    World world;
    world.RegisterScene(0, "a", [](World& w) { w.CreateObject("A"); });
    world.LoadScene(0);
    world.LoadScene(7);
    EXPECT_EQ(world.ActiveScene(), 0);
    EXPECT_NE(world.Find("A"), nullptr);
}

}  // namespace
}  // namespace engine
