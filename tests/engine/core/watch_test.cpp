// Watched objects: a subsystem that keeps copies of objects' places hears of
// every change that can move one, and of nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/core/world.h"

namespace engine {
namespace {

// Counts calls by object name, so objects in one test need distinct names. An entry appears only
// when a call comes in, which lets `heard.size()` tell how many different objects were named.
struct Recorder final : ObjectWatcher {
    std::map<std::string, int> heard;
    void ObjectChanged(GameObject& object) override { ++heard[object.Name()]; }
    int Of(const std::string& name) const {
        // Looks up without inserting, as an added zero entry would spoil the checks that `heard`
        // is empty.
        auto it = heard.find(name);
        return it == heard.end() ? 0 : it->second;
    }
};

// root / arm / hand (watched) and root / other; spare is a root of its own.
struct Scene {
    Scene() {
        id = world.AddWatcher(recorder);
        root = world.CreateObject("root");
        arm = world.CreateObject("arm", root);
        hand = world.CreateObject("hand", arm);
        other = world.CreateObject("other", root);
        spare = world.CreateObject("spare");
        // Comes last, so building the tree is not heard and the counts start from nothing.
        hand->Watch(id);
    }
    World world;
    Recorder recorder;
    int id = -1;
    GameObject *root = nullptr, *arm = nullptr, *hand = nullptr, *other = nullptr, *spare = nullptr;
};

// The fixture is itself a Scene, so each test gets a fresh tree and can use its members directly.
struct Tree : ::testing::Test, Scene {};

TEST_F(Tree, EveryChangeThatMovesAWatchedObjectIsHeard) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"its local position",
         [](Scene& t) {
             t.hand->transform().SetLocalPosition({1, 2, 0});
         }},
        {"its rotation", [](Scene& t) { t.hand->transform().SetRotation(30); }},
        {"its scale",
         [](Scene& t) {
             t.hand->transform().SetLocalScale({2, 2, 1});
         }},
        {"its world position",
         [](Scene& t) {
             t.hand->transform().SetPosition({5, 5, 0});
         }},
        {"a parent's position",
         [](Scene& t) {
             t.arm->transform().SetLocalPosition({0, 1, 0});
         }},
        {"the root's rotation", [](Scene& t) { t.root->transform().SetLocalRotation(90); }},
        {"a parent's scale",
         [](Scene& t) {
             t.root->transform().SetLocalScale({3, 1, 1});
         }},
        {"a new parent", [](Scene& t) { t.hand->SetParent(t.spare); }},
        {"a parent given a new parent", [](Scene& t) { t.arm->SetParent(t.spare, false); }},
        {"becoming a root", [](Scene& t) { t.hand->SetParent(nullptr); }},
        {"its layer", [](Scene& t) { t.hand->SetLayer(7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, so one change can't add to the count of the next.
        Scene scene;
        c.change(scene);
        // At least one call, since a single change may be reported more than once. When a parent
        // moves, it is still the watched object that is named, not the parent.
        EXPECT_GE(scene.recorder.Of("hand"), 1);
        EXPECT_EQ(scene.recorder.heard.size(), 1u) << "only watched objects are named";
    }
}

TEST_F(Tree, ChangesElsewhereAndAfterUnwatchAreNotHeard) {
    other->transform().SetLocalPosition({4, 4, 0});
    spare->transform().SetLocalScale({2, 2, 1});
    arm->SetLayer(3);  // layers are not inherited
    // Setting the value it already has is no change and must stay silent.
    hand->SetLayer(hand->Layer());
    EXPECT_TRUE(recorder.heard.empty());

    // The count goes to 2, then back to 1, so the root's move is still heard. The second Unwatch
    // brings it to 0, and the total stays at 1 from there on.
    hand->Watch(id);  // counted: two watches need two unwatches
    hand->Unwatch(id);
    root->transform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(recorder.Of("hand"), 1);
    hand->Unwatch(id);
    EXPECT_FALSE(hand->Watched());
    root->transform().SetLocalPosition({2, 0, 0});
    hand->transform().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(recorder.Of("hand"), 1);
}

TEST_F(Tree, AWatchedObjectMovedElsewhereIsHeardThroughItsNewParents) {
    hand->SetParent(spare);
    // The move to a new parent is itself heard, so it is cleared to leave only what follows.
    recorder.heard.clear();
    root->transform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(recorder.heard.empty()) << "its old parents no longer carry it";
    spare->transform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(recorder.Of("hand"), 1);
}

TEST_F(Tree, DestroyedWatchedObjectsLeaveTheirParentsQuiet) {
    // The watcher's own components would unwatch in OnDisable; a careless one
    // that never does must not leave its parents telling a watcher about nothing.
    world.Destroy(arm);
    world.Frame();
    root->transform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(recorder.heard.empty());
    // The same parent must carry word again for a new watched object, and exactly once for one
    // move.
    GameObject* again = world.CreateObject("again", root);
    again->Watch(id);
    root->transform().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(recorder.Of("again"), 1);
}

TEST(Watchers, AWorldHoldsAFewAndARemovedOneHearsNothing) {
    World world;
    // One more than the world has room for, so the last AddWatcher is refused with -1.
    Recorder recorders[kMaxWatchers + 1];
    int ids[kMaxWatchers];
    for (int i = 0; i < kMaxWatchers; ++i) ids[i] = world.AddWatcher(recorders[i]);
    EXPECT_EQ(world.AddWatcher(recorders[kMaxWatchers]), -1);
    GameObject* o = world.CreateObject("o");
    for (int id : ids) o->Watch(id);
    // The object still holds its watch on this id, yet the removed watcher must not be called,
    // while the others still are.
    world.RemoveWatcher(ids[0]);
    o->transform().SetLocalPosition({1, 1, 0});
    EXPECT_EQ(recorders[0].Of("o"), 0);
    EXPECT_EQ(recorders[1].Of("o"), 1);
    // Ids are reused, so one kept after RemoveWatcher may come to mean a different watcher.
    EXPECT_EQ(world.AddWatcher(recorders[kMaxWatchers]), ids[0]) << "the freed place is taken again";
}

}  // namespace
}  // namespace engine
