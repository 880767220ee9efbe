// Physical maps: whether a stroke activates the map, restarts it, or is
// ignored, and how the pieces are released.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody_2d.h"
#include "level/object_move.h"
#include "level_play_harness.h"

namespace level_play_test {
namespace {

using engine::BodyType;
using engine::RigidbodyConstraints2D;

// Plays one stroke, or several, on a freshly loaded physical map and checks what the controller
// makes of it. Load builds a one-map scene in a new world, Stroke sets the boxes and the erased
// flag before it calls ActiveMap, and the tests then read the controller's flags or look up rigid
// bodies through Body. Since each Load replaces the world, parts have to be fetched again after
// it.
class ActivationTest : public LevelPlayTest {
  protected:
    // Both arguments are raw JSON fragments, joined with a comma only when they are not empty so
    // that the map data stays valid. The object named by objCheckErased starts inactive; a test
    // switches it on to imitate a cut target.
    void Load(int no, const std::string& fields, const std::string& children = "") {
        listed.clear();
        AddMap(no,
               R"("PhysicalMap": true, "dataMapWin": "1", "objCheckErased": "erased")" +
                   (fields.empty() ? "" : ", " + fields),
               R"({"id": "erased", "name": "Erased", "active": false})" +
                   (children.empty() ? "" : ", " + children));
        NewWorld();
        MakeScene(4, {no});
        controller->LoadMap(false, 0, false, false, false);
        // Drops whatever the load itself logged, so that Events() holds only what the stroke
        // causes.
        capture.Clear();
    }
    // A stroke that reached a target or a deletable object, over these boxes.
    void Stroke(const std::vector<bool>& erased) {
        // The boxes have to be set before ActiveMap runs, because it judges their state during the
        // call.
        SetBoxes(erased);
        controller->erasedSth = true;
        controller->ActiveMap();
    }
    engine::Rigidbody2D* Body(const std::string& part) const {
        engine::GameObject* object = MapPart(part);
        // Gives null both for a missing part and for a part without a body, so a caller that
        // dereferences the result relies on the body being there.
        return object ? object->GetComponent<engine::Rigidbody2D>() : nullptr;
    }
};

// Neither sign of a cut is given here: the erased object is still inactive and erasedSth was not
// set.
TEST_F(ActivationTest, AStrokeThatCutNothingThatMattersChangesNothing) {
    Load(12, "");
    controller->ActiveMap();
    EXPECT_FALSE(controller->activePhysicMap);
    EXPECT_FALSE(controller->drawnOne);
    EXPECT_TRUE(ui->canInteract);
}

TEST_F(ActivationTest, EitherSignOfACutTargetLetsTheMapActivate) {
    Load(12, "");
    // First sign: the object named by objCheckErased has become active, while erasedSth stays
    // unset.
    MapPart("Erased")->SetActive(true);
    controller->ActiveMap();
    EXPECT_TRUE(controller->activePhysicMap);

    Load(12, "");
    // Second sign: the flag alone, with the erased object still inactive.
    controller->erasedSth = true;
    controller->ActiveMap();
    EXPECT_TRUE(controller->activePhysicMap);
    EXPECT_FALSE(controller->erasedSth) << "a single-stroke map takes the flag back";
    EXPECT_FALSE(ui->canInteract);
    EXPECT_TRUE(controller->drawnOne) << "the countdown has started";
}

// With "0,1,2,1" boxes 1 and 3 are marked 1 and box 2 is marked 2. Map 12 restarts when both boxes
// marked 1 are erased, map 16 when none of them is, and both restart as soon as box 2 is touched.
TEST_F(ActivationTest, SingleStrokeBoxRulesRestartOrActivate) {
    struct Case {
        int no;
        std::vector<bool> erased;
        bool activates;
    };
    const Case cases[] = {
        {12, {false, true, false, true}, false},  // both boxes marked 1 erased over
        {12, {false, true, false, false}, true},  // one left untouched
        {12, {false, false, false, false}, true},
        {12, {false, true, true, false}, false},    // the box marked 2
        {16, {false, false, false, false}, false},  // map 16 asks for a box marked 1
        {16, {false, true, false, false}, true},
        {16, {false, true, false, true}, true},
        {16, {false, true, true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.no << ", erased " << testing::PrintToString(c.erased));
        Load(c.no, R"("dataCap": "0,1,2,1")");
        // Keeps hold of the map object from before the stroke. Finding the same object afterwards
        // means the map was activated in place; a different one means the level was loaded again.
        engine::Ref<engine::GameObject> before = &controller->curMap->gameObject();
        Stroke(c.erased);
        EXPECT_EQ(controller->activePhysicMap, c.activates);
        EXPECT_EQ(controller->curMap.Get() != nullptr && &controller->curMap->gameObject() == before.Get(),
                  c.activates)
            << "a failed rule loads the level afresh";
        if (!c.activates) {
            EXPECT_TRUE(ui->canInteract);
            EXPECT_TRUE(Events().empty()) << "a restart sends no play events";
            // The restart must also wipe the stroke, or its boxes would count towards the next
            // attempt.
            for (auto& box : controller->boxesMap) EXPECT_FALSE(box->active);
        }
    }
}

// Without dataCap no box carries a mark, so even a stroke over all four boxes cannot break a rule.
TEST_F(ActivationTest, WithoutActivationDataAnyQualifyingStrokeActivates) {
    Load(12, "");
    Stroke({true, true, true, true});
    EXPECT_TRUE(controller->activePhysicMap);
}

// "1,0,1,1" marks boxes 0, 2 and 3. Box 1 is unmarked and must not count towards the two that
// release the held object.
TEST_F(ActivationTest, MultiStrokeMapsReleaseAtTheSecondMarkedBoxAcrossStrokes) {
    Load(7, R"("CanDrawMultiply": true, "dataCap": "1,0,1,1", "ObjCanMove": ["held"])",
         R"({"id": "held", "name": "Held", "components": [{"type": "ObjectMove"}]})");
    ObjectMove* held = MapPart("Held")->GetComponent<ObjectMove>();
    // Erases boxes 0 and 1, which makes one marked box: not enough yet.
    Stroke({true, true, false, false});
    EXPECT_FALSE(controller->activeMap);
    EXPECT_FALSE(held->ForceActive);
    EXPECT_FALSE(controller->activePhysicMap) << "a multi-stroke map keeps the erase tool working";
    // The flags are cumulative: boxes 0 and 1 from the first stroke plus box 2 now, which brings
    // the marked count to two.
    Stroke({true, true, true, false});
    EXPECT_TRUE(controller->activeMap);
    EXPECT_TRUE(held->ForceActive);
}

// Bodies prepared by activation: which get rotation frozen, which are left.
TEST_F(ActivationTest, SingleStrokeReleaseFreezesRotationOnlyWhereTheMapAsks) {
    // Covers the ways a piece can be reached: Mover through ObjCanMove, Cut, Held and Bare through
    // ObjCanErase, and Piece as a child of the objContain object. Mover starts with FreezeAll, so
    // its release has constraints to lift as well as a body type to change.
    const std::string pieces =
        R"({"id": "mover", "name": "Mover", "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Static", "constraints": "FreezeAll"}}]},
           {"id": "cut", "name": "Cut", "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Static"}}]},
           {"id": "held", "name": "Held", "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Static"}}, {"type": "FixtureGroup"}]},
           {"id": "bare", "name": "Bare"},
           {"id": "pieces", "name": "Pieces", "children": [
              {"name": "Piece", "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Static"}}]}]})";
    const std::string fields =
        R"("ObjEraseCanMove": true, "ObjCanMove": ["mover"], "ObjCanErase": ["cut", "held", "bare"], "objContain": "pieces")";
    struct Case {
        int no;
        bool moverFrozen, cutFrozen, pieceFrozen;
    };
    // Map 5 freezes nothing, map 0 freezes the mover alone, and map 31 freezes the cut object and
    // the contained piece but not the mover.
    for (const Case c :
         {Case{5, false, false, false}, Case{0, true, false, false}, Case{31, false, true, true}}) {
        SCOPED_TRACE(c.no);
        Load(c.no, fields, pieces);
        Stroke({false, false, false, false});
        // Compares with exactly FreezeRotation, so a mover left at its initial FreezeAll would
        // read as false here too.
        auto rotation = [](engine::Rigidbody2D* body) {
            return body->constraints == RigidbodyConstraints2D::FreezeRotation;
        };
        for (const char* part : {"Mover", "Cut", "Pieces/Piece"})
            EXPECT_EQ(Body(part)->bodyType, BodyType::Dynamic) << part;
        EXPECT_EQ(rotation(Body("Mover")), c.moverFrozen);
        EXPECT_EQ(rotation(Body("Cut")), c.cutFrozen);
        EXPECT_EQ(rotation(Body("Pieces/Piece")), c.pieceFrozen);
        EXPECT_EQ(Body("Held")->bodyType, BodyType::Static) << "a fixture group keeps its object for the kit";
        // An assertion rather than an expectation, because the next line dereferences the body.
        ASSERT_NE(Body("Bare"), nullptr) << "an object without a body gets one";
        EXPECT_EQ(Body("Bare")->bodyType, BodyType::Dynamic);
    }
}

TEST_F(ActivationTest, MultiStrokeReleaseFreezesRotationOnMapZeroOnly) {
    const std::string pieces =
        R"({"id": "cut", "name": "Cut", "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Static"}}]},
           {"id": "moving", "name": "Moving", "components": [{"type": "Rigidbody2D", "fields": {"constraints": "FreezeRotation"}}]})";
    const std::string fields =
        R"("CanDrawMultiply": true, "ObjEraseCanMove": true, "ObjCanErase": ["cut", "moving"])";
    // Map 31 freezes cut pieces in the single-stroke release but must not do so here. It is also
    // the map that proves Moving is left alone: a release that touched it would clear its
    // FreezeRotation to None, while on map 0 both paths end in the same value.
    for (int no : {0, 31}) {
        SCOPED_TRACE(no);
        Load(no, fields, pieces);
        Stroke({false, false, false, false});
        EXPECT_EQ(Body("Cut")->bodyType, BodyType::Dynamic);
        EXPECT_EQ(Body("Cut")->constraints,
                  no == 0 ? RigidbodyConstraints2D::FreezeRotation : RigidbodyConstraints2D::None);
        EXPECT_EQ(Body("Moving")->constraints, RigidbodyConstraints2D::FreezeRotation)
            << "a body already free to move is left as it is";
    }
}

TEST_F(ActivationTest, CheckObjectStartsTheCountdownOnceAMoverIsReleased) {
    Load(7, R"("ObjCanMove": ["held"])",
         R"({"id": "held", "name": "Held", "components": [{"type": "ObjectMove"}]})");
    controller->CheckObject();
    EXPECT_FALSE(controller->drawnOne);
    // Set by hand in place of a real release; the first CheckObject call saw the mover inactive
    // and started nothing.
    MapPart("Held")->GetComponent<ObjectMove>()->active = true;
    controller->CheckObject();
    EXPECT_TRUE(controller->drawnOne);
}

}  // namespace
}  // namespace level_play_test
