// Check cells, the level-data editing grid, corner markers, the joint fixer,
// and how templates set all of these and the erase tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/template.h"
#include "engine/log/log.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_registry.h"
#include "level/check_corners.h"
#include "level/check_object_connect.h"
#include "level/object_check.h"
#include "level/object_move.h"
#include "level/pushing.h"
#include "tests/erase/erase_world.h"

namespace erase_test {
namespace {

using engine::Color;

// These tests build cells by hand in a bare world that holds nothing but physics: no map
// controller, tool or input. Trigger handlers are called directly, so a test needs no moving
// bodies or physics steps to stage a touch.
class Cells : public ::testing::Test {
  protected:
    // The initialiser calls into world, so world has to stay declared above physics; members are
    // built in declaration order, whatever order is written here.
    Cells() : physics(world.AddSubsystem<engine::PhysicsWorld>()) {}

    // The image and button are assigned here because nothing else fills these fields. Without them
    // both stay unset, and the cell must cope with that.
    BoxCheck* Cell(bool withWidgets) {
        engine::GameObject* o = world.CreateObject("Box");
        BoxCheck* cell = o->AddComponent<BoxCheck>();
        if (withWidgets) {
            cell->box = o->AddComponent<engine::ui::Image>();
            cell->btn = o->AddComponent<engine::ui::Button>();
        }
        return cell;
    }
    // Each call makes a new object. The tag is what the handlers under test judge a touch by, so
    // it is the only thing a caller chooses.
    engine::Collider2D* Toucher(const std::string& tag) {
        engine::GameObject* o = world.CreateObject("Toucher");
        o->SetTag(tag);
        return o->AddComponent<engine::CircleCollider2D>();
    }

    engine::World world;
    engine::PhysicsWorld& physics;
};

TEST_F(Cells, ToggledStatusCyclesThroughItsColoursBackToZero) {
    BoxCheck* cell = Cell(true);
    // The pairs follow the order of the toggles from a new cell's status 0: green, red, clear,
    // then grey on the wrap back to 0. Each step builds on the one before, so the rows cannot be
    // reordered.
    const std::vector<std::pair<int, Color>> expected = {
        {1, {0, 1, 0, 0.5f}}, {2, {1, 0, 0, 0.5f}}, {3, {0, 0, 0, 0}}, {0, {0.5f, 0.5f, 0.5f, 0.5f}}};
    for (const auto& [status, colour] : expected) {
        cell->ToggleStatus();
        EXPECT_EQ(cell->status, status);
        EXPECT_EQ(cell->box->GetColor(), colour) << "status " << status;
    }
    // The cycle has ended on 0, so this shows a direct jump from 0 to 3, skipping 1 and 2.
    cell->deActiveStatus();
    EXPECT_EQ(cell->status, 3);
    EXPECT_EQ(cell->box->GetColor(), Color::Clear());

    // A status outside the editor's four keeps whatever colour it had.
    cell->box->SetColor({0.2f, 0.3f, 0.4f, 1});
    // Counting on would give 8; the wrap gives 0 instead, so a status that is too high recovers
    // with a single toggle.
    cell->status = 7;
    cell->ToggleStatus();
    EXPECT_EQ(cell->status, 0) << "anything from 3 up wraps to 0";
    // Switching off sets 3 outright rather than stepping towards it, hence 4 also ends at 3.
    cell->status = 4;
    cell->deActiveStatus();
    EXPECT_EQ(cell->status, 3);
}

TEST_F(Cells, InPlayTheGridIsInvisibleAndTakesNoTaps) {
    BoxCheck* cell = Cell(true);
    // Toggled to green first, so that ChangeMode has a visible colour to take away.
    cell->ToggleStatus();
    cell->ChangeMode();
    EXPECT_EQ(cell->box->GetColor(), Color::Clear());
    EXPECT_FALSE(cell->btn->Interactable());

    BoxCheck* bare = Cell(false);  // the game scene's cells have neither
    // Both calls have to skip the unset image and button, while the status still counts from 0 to
    // 1.
    bare->ChangeMode();
    bare->ToggleStatus();
    EXPECT_EQ(bare->status, 1);
}

TEST_F(Cells, OnlyTheEraserMarksACellAndOnlyTheControllerClearsIt) {
    BoxCheck* cell = Cell(false);
    // Marked before the first frame on purpose: the cell's own start-up clears the mark. A test
    // that wants a marked cell must therefore run a frame first and mark it afterwards.
    cell->active = true;
    world.Frame();
    EXPECT_FALSE(cell->active) << "a cell starts unmarked";

    cell->OnTriggerEnter2D(*Toucher("ObjectTarget"));
    EXPECT_FALSE(cell->active);
    engine::Collider2D* eraser = Toucher("Player");
    cell->OnTriggerEnter2D(*eraser);
    EXPECT_TRUE(cell->active);

    // The argument is the reverse of the mark: true clears the cell and false marks it.
    cell->ActiveBtn(true);
    EXPECT_FALSE(cell->active);
    cell->ActiveBtn(false);
    EXPECT_TRUE(cell->active);
}

TEST_F(Cells, AnEditingGridCellCyclesItsStateAndJoinsIntoLevelData) {
    std::vector<BoxCheckCreateMap*> row;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* o = world.CreateObject("Cell " + std::to_string(i));
        // Unlike BoxCheck above, this cell is given no references. It finds the image and button
        // on its own object, so both must be there.
        o->AddComponent<engine::ui::Image>();
        o->AddComponent<engine::ui::Button>();
        row.push_back(o->AddComponent<BoxCheckCreateMap>());
    }
    world.Frame();  // each binds its own button

    BoxCheckCreateMap* cell = row[0];
    auto* image = cell->GetComponent<engine::ui::Image>();
    const std::vector<std::pair<BoxCheckState, Color>> cycle = {{BoxCheckState::win, {0, 1, 0, 1}},
                                                                {BoxCheckState::lose, {1, 0, 0, 1}},
                                                                {BoxCheckState::normal, {0, 0, 0, 0.1f}}};
    // The taps go through the button rather than a method of the cell, so the loop also proves
    // that the button was bound during the frame above. Three taps from normal come back to
    // normal.
    for (const auto& [state, colour] : cycle) {
        cell->GetComponent<engine::ui::Button>()->Tap();
        EXPECT_EQ(cell->state, state);
        EXPECT_EQ(image->GetColor(), colour);
    }

    // The numbers given to SetState are the ones ToString writes, and level data depends on that
    // round trip. The states differ from cell to cell, so a mixed-up order would show in the
    // joined text.
    row[0]->SetState(1);
    row[1]->SetState(0);
    row[2]->SetState(2);
    std::string joined;
    // The comma goes in front of each entry but the first, so the text grows as 1, then 1,0, then
    // 1,0,2 with no comma left at the end.
    for (BoxCheckCreateMap* c : row) joined += (joined.empty() ? "" : ",") + c->ToString();
    EXPECT_EQ(joined, "1,0,2");
    // State 2 is lose, so setting it by number must paint the same red as reaching it by taps.
    EXPECT_EQ(row[2]->GetComponent<engine::ui::Image>()->GetColor(), Color(1, 0, 0, 1));
}

class Corners : public Cells {
  protected:
    // The marker and its collider share one object, and the marker is handed that collider to
    // switch off. A null group makes a marker that reports to nobody.
    CornerObj* Marker(const std::string& name, CheckCorners* group) {
        engine::GameObject* o = world.CreateObject(name);
        auto* box = o->AddComponent<engine::BoxCollider2D>();
        box->SetIsTrigger(true);
        CornerObj* marker = o->AddComponent<CornerObj>();
        marker->box = box;
        marker->check = group;
        return marker;
    }
    // A marker remembers that it was passed only through its collider: enabled means still
    // waiting, disabled means passed.
    static bool Armed(CornerObj* marker) { return marker->box->Enabled(); }
};

TEST_F(Corners, PassingEveryMarkerOfAGroupSwitchesTheOtherGroupOff) {
    CheckCorners* group = world.CreateObject("Corners")->AddComponent<CheckCorners>();
    CornerObj* a = Marker("A", group);
    CornerObj* b = Marker("B", group);
    CornerObj* x = Marker("X", nullptr);
    CornerObj* y = Marker("Y", nullptr);
    // The lists hold game objects, not markers, so the group has to look up what it needs on each
    // one.
    group->cornersCheck = {&a->gameObject(), &b->gameObject()};
    // The null at the end stands for an entry with no object; the group must step over it and
    // still switch off X and Y.
    group->otherCorners = {&x->gameObject(), &y->gameObject(), nullptr};
    engine::Collider2D* eraser = Toucher("Player");

    a->OnTriggerEnter2D(*Toucher("ObjectTarget"));
    EXPECT_TRUE(Armed(a)) << "only the eraser passes a marker";
    // Passing A disables its collider and then asks the group. B is still enabled, so the group is
    // not complete and X and Y stay on. Passing B leaves nothing enabled in cornersCheck, and only
    // then does the other list go off.
    a->OnTriggerEnter2D(*eraser);
    EXPECT_FALSE(Armed(a));
    EXPECT_TRUE(Armed(x) && Armed(y)) << "half the group is not the group";
    b->OnTriggerEnter2D(*eraser);
    EXPECT_FALSE(Armed(b));
    EXPECT_FALSE(Armed(x));
    EXPECT_FALSE(Armed(y));

    // A marker of no group only switches itself off.
    x->box->SetEnabled(true);
    x->OnTriggerEnter2D(*eraser);
    EXPECT_FALSE(Armed(x));
}

TEST_F(Corners, AGroupWithoutMarkersCountsAsPassed) {
    CheckCorners* group = world.CreateObject("Corners")->AddComponent<CheckCorners>();
    CornerObj* x = Marker("X", nullptr);
    group->otherCorners = {&x->gameObject()};
    // cornersCheck was never filled, so no marker is left to wait for and the very first check
    // switches X off.
    group->CheckCorner();
    EXPECT_FALSE(Armed(x));
}

class JointFixer : public ::testing::Test {
  protected:
    // The scene comes with map 7, which is not physical. It is replaced before any body is made,
    // because Body hangs its objects under scene.level and NewMap gives that a new object.
    JointFixer() { scene.NewMap(20, true); }

    // The position is set before the rigid body is added, so the body begins where the test wants
    // it.
    engine::Rigidbody2D* Body(const std::string& name, Vec2 at) {
        engine::GameObject* o = scene.world.CreateObject(name, scene.level);
        o->transform().SetPosition({at, 0});
        auto* body = o->AddComponent<engine::Rigidbody2D>();
        o->AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f);
        return body;
    }

    // Stays above scene, so it is also destroyed after it and the teardown logs nothing to stderr.
    QuietLog quiet;
    EraseWorld scene;
};

TEST_F(JointFixer, TheWeldFollowsTheBodyTheHingeHolds) {
    engine::Rigidbody2D* lamp = Body("Lamp", {0, 0});
    engine::Rigidbody2D* oldRope = Body("Rope", {0, 1});
    engine::Rigidbody2D* newRope = Body("Rope piece", {0, 1});
    auto* hinge = lamp->gameObject().AddComponent<engine::HingeJoint2D>();
    // Hinge and weld start out on different ropes. Both ropes lie at the same point, so only the
    // hinge's reference can tell the fixer which one to take.
    hinge->SetConnectedBody(newRope);
    engine::Rigidbody2D* shade = Body("Shade", {0, -0.5f});
    auto* weld = shade->gameObject().AddComponent<engine::FixedJoint2D>();
    weld->SetConnectedBody(oldRope);
    CheckObjectConnect* fixer = shade->gameObject().AddComponent<CheckObjectConnect>();
    fixer->objCheck = hinge;
    fixer->thisObj = weld;
    // Lets the joints come alive on the old rope first, so that CheckJoint has to move a weld
    // already in use.
    scene.Frame();

    fixer->CheckJoint();
    EXPECT_EQ(weld->ConnectedBody(), newRope);
    // The connected body changes at once, but the link in the physics world is checked only after
    // another frame.
    scene.Frame();
    EXPECT_TRUE(weld->IsLinked());
}

TEST_F(JointFixer, WithoutAHingeTheWeldHoldsTheFirstErasableObject) {
    engine::Rigidbody2D* plank = Body("Plank", {0, 0});
    engine::Rigidbody2D* other = Body("Other", {2, 0});
    // The null comes first to show that the fixer skips empty entries: the first erasable object
    // is the first one that exists, here the plank. With objCheck left unset, this list is what
    // the fixer falls back on.
    scene.map->ObjCanErase = {nullptr, &plank->gameObject()};
    engine::Rigidbody2D* shade = Body("Shade", {0, -0.5f});
    auto* weld = shade->gameObject().AddComponent<engine::FixedJoint2D>();
    weld->SetConnectedBody(other);
    CheckObjectConnect* fixer = shade->gameObject().AddComponent<CheckObjectConnect>();
    fixer->thisObj = weld;

    fixer->CheckJoint();
    EXPECT_EQ(weld->ConnectedBody(), plank);

    // Never to itself: a weld on the erasable object stays as it is.
    auto* own = plank->gameObject().AddComponent<engine::FixedJoint2D>();
    own->SetConnectedBody(other);
    // The first erasable object is now the one that carries the weld. Taking it would join the
    // plank to itself, so the fixer leaves the weld on the other body.
    CheckObjectConnect* ownFixer = plank->gameObject().AddComponent<CheckObjectConnect>();
    ownFixer->thisObj = own;
    ownFixer->CheckJoint();
    EXPECT_EQ(own->ConnectedBody(), other);

    CheckObjectConnect* empty = scene.world.CreateObject("Nothing")->AddComponent<CheckObjectConnect>();
    empty->CheckJoint();  // neither joint: nothing to do
}

// Templates: every field by its name, layer masks as plain integers.
class Registration : public ::testing::Test {
  protected:
    Registration() {
        engine::RegisterPhysicsComponents(registry);
        engine::RegisterRenderComponents(registry);
        engine::ui::RegisterUiComponents(registry);
        RegisterEraseComponents(registry);
    }
    std::unique_ptr<engine::Template> Parse(const std::string& json) {
        // Cleared on each call, so errors.front() belongs to the latest parse and not to an
        // earlier one in the same test.
        errors.clear();
        return engine::ParseTemplate(registry, json, "scenes/test.json", ContentRoot(), errors);
    }

    engine::ComponentRegistry registry;
    std::vector<engine::ContentError> errors;
};

TEST_F(Registration, TemplatesSetTheToolsAndObjectsFields) {
    // Ids may be used before they are defined: the tool names children that follow it, and the
    // marker names the corners component two entries later. The id extra fills both an object
    // field and a component field, so the type of the field decides what the reference becomes.
    auto parsed = Parse(R"({"objects": [
      {"name": "Scratch", "components": [
        {"type": "scratch", "fields": {"mask": "mask", "erase": "eraser", "maskGroup": "masks",
          "extraErase": "extra", "targetErase": "extra", "maskDraw": 256, "maskDel": 512,
          "maskErase": 1024, "maskPhyObj": 2048, "canDraw": true}}],
       "children": [
        {"id": "mask", "name": "Mask", "active": false},
        {"id": "eraser", "name": "Eraser", "tag": "Player"},
        {"id": "masks", "name": "Masks"},
        {"id": "extra", "name": "ExtraEraser", "components": [{"type": "extraErase", "fields": {"press": false}}]},
        {"id": "sensor", "name": "Sensor", "components": [
          {"type": "ObjectCheck", "fields": {"checkWinLoseObj": true, "breakingObjs": ["masks", null]}},
          {"type": "ObjectMove", "fields": {"ForceActive": false}},
          {"type": "Pushing", "fields": {"left": true, "force": -3}},
          {"type": "MaskContain", "fields": {"maskContain": "masks"}}]},
        {"id": "cell", "name": "Cell", "components": [
          {"type": "BoxCheck", "fields": {"status": 2, "status2": 1}},
          {"type": "BoxCheckCreateMap", "fields": {"id": 4, "state": "lose"}},
          {"type": "BoxCollider2D", "id": "cellBox"},
          {"type": "CornerObj", "fields": {"box": "cellBox", "check": "corners"}},
          {"type": "CheckCorners", "id": "corners", "fields": {"cornersCheck": ["cell"], "otherCorners": []}},
          {"type": "CheckObjectConnect", "fields": {"objCheck": null, "thisObj": null}}]}]}]})");
    // Calling front() on an empty list is undefined, so the message checks for that before it
    // quotes the first error.
    ASSERT_TRUE(parsed) << (errors.empty() ? std::string() : errors.front().ToString());

    // No frame is ever run here, so the checks see the values exactly as Instantiate left them.
    engine::World world;
    world.AddSubsystem<engine::PhysicsWorld>();
    engine::GameObject* root = engine::Instantiate(world, *parsed);
    auto* tool = root->GetComponent<scratch>();
    ASSERT_NE(tool, nullptr);
    // Each mask is one bit, 1 shifted by the layer number: 256 is layer 8, 512 layer 9, 1024 layer
    // 10 and 2048 layer 11, the same layers EraseWorld gives its tool.
    EXPECT_EQ(tool->maskDraw, 256u);
    EXPECT_EQ(tool->maskDel, 512u);
    EXPECT_EQ(tool->maskErase, 1024u);
    EXPECT_EQ(tool->maskPhyObj, 2048u);
    EXPECT_EQ(tool->mask->Name(), "Mask");
    EXPECT_EQ(tool->targetErase.Get(), root->FindChild("ExtraEraser")->GetComponent<extraErase>());
    // The test never sets this shared pointer; the tool puts itself there while it is being
    // instantiated.
    EXPECT_EQ(scratch::scr.Get(), tool);

    engine::GameObject* sensor = root->FindChild("Sensor");
    EXPECT_TRUE(sensor->GetComponent<ObjectCheck>()->checkWinLoseObj);
    // The null in the template keeps its slot, so the list has two entries and code that walks it
    // must expect an empty one.
    EXPECT_EQ(sensor->GetComponent<ObjectCheck>()->breakingObjs.size(), 2u);
    EXPECT_FLOAT_EQ(sensor->GetComponent<Pushing>()->force, -3);
    EXPECT_EQ(sensor->GetComponent<MaskContain>()->maskContain->Name(), "Masks");
    engine::GameObject* cell = root->FindChild("Cell");
    EXPECT_EQ(cell->GetComponent<BoxCheck>()->status, 2);
    EXPECT_EQ(cell->GetComponent<BoxCheckCreateMap>()->state, BoxCheckState::lose);
    EXPECT_EQ(cell->GetComponent<CornerObj>()->check.Get(), cell->GetComponent<CheckCorners>());
    EXPECT_EQ(cell->GetComponent<CornerObj>()->box.Get(), cell->GetComponent<engine::BoxCollider2D>());
}

TEST_F(Registration, ABadLayerMaskNamesTheFileAndField) {
    // A mask is unsigned, so -1 is refused instead of turning into a mask with every layer set. A
    // single bad field means no template at all.
    EXPECT_FALSE(Parse(R"({"objects": [{"name": "S", "components": [
        {"type": "scratch", "fields": {"maskDraw": -1}}]}]})"));
    ASSERT_FALSE(errors.empty());
    const std::string message = errors.front().ToString();
    EXPECT_NE(message.find("scenes/test.json"), std::string::npos) << message;
    EXPECT_NE(message.find("maskDraw"), std::string::npos) << message;

    // An enum field takes only the names it knows: lose was accepted above, winner is not.
    EXPECT_FALSE(Parse(R"({"objects": [{"name": "S", "components": [
        {"type": "BoxCheckCreateMap", "fields": {"state": "winner"}}]}]})"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().ToString().find("state"), std::string::npos) << errors.front().ToString();
}

}  // namespace
}  // namespace erase_test
