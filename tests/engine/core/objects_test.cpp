/*
 * Checks how objects and components are found, parented and destroyed in a World. Destruction has
 * two stages: Destroy marks the target, and the next Frame removes it and empties the Ref handles
 * to it. The lookup tests build small trees and search them from different objects, and the
 * parenting tests compare local and world placement before and after a move.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace engine {
namespace {

struct Marker : Component {
    int value = 0;
};
struct Other : Component {};

TEST(Objects, HandleReadsEmptyOnlyAfterTheFrameOfDestroy) {
    World world;
    GameObject* obj = world.CreateObject("crate");
    Marker* marker = obj->AddComponent<Marker>();
    GameObject* child = world.CreateObject("lid", obj);
    // Only obj is destroyed below; the other two handles show that its children and components go
    // with it.
    Ref<GameObject> objRef(obj), childRef(child);
    Ref<Marker> markerRef(marker);

    world.Destroy(obj);
    // Still there for the rest of the frame: code running after the call
    // may go on using it.
    EXPECT_TRUE(objRef);
    EXPECT_TRUE(obj->DestroyPending());
    world.Frame();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(markerRef);
    EXPECT_EQ(world.ObjectCount(), 0u);
    // Using an empty Ref throws instead of reaching freed memory. The raw pointers above give no
    // such protection and must not be used after the frame.
    EXPECT_THROW(markerRef->value = 1, EmptyReference);
}

TEST(Objects, DestroyingAComponentLeavesItsObject) {
    World world;
    GameObject* obj = world.CreateObject("crate");
    Ref<Marker> marker(obj->AddComponent<Marker>());
    obj->AddComponent<Other>();
    world.Destroy(marker.Get());
    // Lookup by type hides the component at once, while the object it sits on is untouched and
    // keeps Other.
    EXPECT_EQ(obj->GetComponent<Marker>(), nullptr) << "a component marked for destroy is not found";
    world.Frame();
    EXPECT_FALSE(marker);
    EXPECT_EQ(obj->ComponentCount(), 1u);
    EXPECT_NE(obj->GetComponent<Other>(), nullptr);
}

TEST(Objects, ComponentsAreFoundOnSelfParentsAndChildren) {
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* mid = world.CreateObject("mid", root);
    GameObject* leaf = world.CreateObject("leaf", mid);
    GameObject* sibling = world.CreateObject("sibling", root);
    Marker* top = root->AddComponent<Marker>();
    Marker* low = leaf->AddComponent<Marker>();
    Marker* side = sibling->AddComponent<Marker>();

    // The search starts at the object itself, so leaf finds its own Marker, while mid has none and
    // climbs to root. The search through children starts at itself too, which is why root finds
    // top.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), low);
    EXPECT_EQ(mid->GetComponentInParent<Marker>(), top);
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(), low);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), top);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 3u);

    sibling->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u) << "inactive objects are skipped";
    // Passing true includes inactive objects, which brings side back.
    auto all = root->GetComponentsInChildren<Marker>(true);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_NE(std::find(all.begin(), all.end(), side), all.end());
    // GetComponent looks at this object alone, although both a parent and a child of mid have a
    // Marker.
    EXPECT_EQ(mid->GetComponent<Marker>(), nullptr);
}

TEST(Objects, PathsFindObjectsAmongSceneAndKeptRoots) {
    World world;
    GameObject* canvas = world.CreateObject("Canvas");
    GameObject* hud = world.CreateObject("HUD", canvas);
    GameObject* button = world.CreateObject("Next", hud);
    GameObject* services = world.CreateObject("Services");
    world.DontDestroyOnLoad(services);
    // Created after its parent was marked as kept, so Kept has to follow the root and not a flag
    // set once on the children of that time.
    GameObject* ads = world.CreateObject("Ads", services);
    // Find must reach Next through an inactive parent, unlike the component search, which skips
    // inactive objects by default.
    hud->SetActive(false);

    EXPECT_EQ(world.Find("Canvas/HUD/Next"), button);
    EXPECT_EQ(world.Find("Services/Ads"), ads);
    EXPECT_EQ(world.Find("Canvas/HUD/Missing"), nullptr);
    EXPECT_EQ(world.Find("Canvas"), canvas);
    EXPECT_EQ(button->Path(), "Canvas/HUD/Next");
    EXPECT_TRUE(ads->Kept());
    EXPECT_FALSE(button->Kept());
}

TEST(Objects, ReparentingKeepsOrResetsWorldPlacement) {
    World world;
    GameObject* a = world.CreateObject("a");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalScale({2, 2, 1});
    a->transform().SetLocalRotation(90);
    GameObject* item = world.CreateObject("item");
    item->transform().SetLocalPosition({10, 4, 0});

    // With true the world placement stays and the local one is recomputed. The item's local scale
    // becomes 0.5 and its local rotation -90, which cancel the parent's 2 and 90.
    item->SetParent(a, true);
    Vec3 p = item->transform().Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 4, 1e-4);
    EXPECT_NEAR(item->transform().LossyScale().x, 1, 1e-5);
    EXPECT_NEAR(item->transform().Rotation(), 0, 1e-4);
    // Rotated 90 degrees and doubled: world +y 4 is local +x 2.
    EXPECT_NEAR(item->transform().LocalPosition().x, 2, 1e-4);
    EXPECT_NEAR(item->transform().LocalPosition().y, 0, 1e-4);

    GameObject* item2 = world.CreateObject("item2");
    item2->transform().SetLocalPosition({1, 0, 0});
    // With false the local numbers stay and the item jumps: (1, 0) doubles to (2, 0), turns to (0,
    // 2) and moves by the parent's position to (10, 2).
    item2->SetParent(a, false);
    p = item2->transform().Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);

    item->SetParent(nullptr, true);
    EXPECT_NEAR(item->transform().LocalPosition().x, 10, 1e-4);
    EXPECT_NEAR(item->transform().LocalPosition().y, 4, 1e-4);
    EXPECT_EQ(item->Parent(), nullptr);
}

TEST(Objects, ReparentingUnderItsOwnDescendantIsRefused) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", a);
    // Allowing this would make a and b each other's parent, a loop cut off from any root, so the
    // call must leave both links as they were.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

}  // namespace
}  // namespace engine
