// Physical maps: when the finger lifts, decide whether the stroke counts,
// turn the level's pieces into moving bodies and start the countdown.
#include <vector>

#include "engine/core/world.h"
#include "engine/destructible/destructible_collider.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/fixture.h"
#include "engine/destructible/fixture_group.h"
#include "engine/destructible/fixture_joint.h"
#include "engine/physics/rigidbody_2d.h"
#include "level/box_check.h"
#include "level/check_object_connect.h"
#include "level/map_controller.h"
#include "level/map_rules.h"
#include "level/object_move.h"
#include "ui/ui_controller.h"

namespace {

using engine::RigidbodyConstraints2D;

constexpr int kGhostLayer = 13;

RigidbodyConstraints2D FrozenRotationWhen(bool frozen) {
    return frozen ? RigidbodyConstraints2D::FreezeRotation : RigidbodyConstraints2D::None;
}

// The constraints go in before the body becomes Dynamic. Passing through Static makes the last
// call a real change of type even for a body that was Dynamic already.
void MakeDynamic(engine::Rigidbody2D& body, RigidbodyConstraints2D constraints) {
    body.SetConstraints(constraints);
    body.SetBodyType(engine::BodyType::Static);
    body.SetBodyType(engine::BodyType::Dynamic);
}

// A destructible piece collides through the kit's own collider.
void EnsureCollider(engine::GameObject& object) {
    if (object.GetComponent<engine::DestructibleSprite>() &&
        !object.GetComponent<engine::DestructibleCollider>())
        object.AddComponent<engine::DestructibleCollider>();
}

// The body already on the object, or null after adding a fresh dynamic one.
engine::Rigidbody2D* EnsureBody(engine::GameObject& object) {
    // Null tells the callers that the body is new, and they then skip MakeDynamic and leave it as
    // it was added.
    if (auto* body = object.GetComponent<engine::Rigidbody2D>()) return body;
    object.AddComponent<engine::Rigidbody2D>();
    return nullptr;
}

engine::Fixture* FixtureOf(const engine::GameObject& object) {
    return object.GetComponentInChildren<engine::Fixture>(true);
}

bool FrozenOrNotDynamic(const engine::Rigidbody2D& body) {
    return engine::HasConstraint(body.constraints, RigidbodyConstraints2D::FreezeAll) ||
           body.bodyType != engine::BodyType::Dynamic;
}

// Multi-stroke maps prepare every piece again on each qualifying stroke.
void PrepareAgain(engine::GameObject& object, bool freezeRotation) {
    EnsureCollider(object);
    engine::Rigidbody2D* body = EnsureBody(object);
    // A body that is already Dynamic and not held by FreezeAll is left alone, so a later stroke
    // does not send a moving piece through Static again. A piece with a fixture is left alone too.
    if (body && FrozenOrNotDynamic(*body) && !FixtureOf(object))
        MakeDynamic(*body, FrozenRotationWhen(freezeRotation));
}

// Single-stroke maps leave pieces a fixture group holds to the kit.
void Release(engine::GameObject& object, bool freezeRotation) {
    EnsureCollider(object);
    engine::Rigidbody2D* body = EnsureBody(object);
    if (body && !object.GetComponent<engine::FixtureGroup>())
        MakeDynamic(*body, FrozenRotationWhen(freezeRotation));
}

// Whether the joint on `jointObj` holds on to something other than the object's fixture.
bool HeldElsewhere(const engine::Ref<engine::GameObject>& jointObj, const engine::GameObject& object) {
    // No joint object, or one without a joint, counts as not held elsewhere.
    if (!jointObj) return false;
    auto* joint = jointObj->GetComponent<engine::FixtureJoint>();
    if (!joint) return false;
    // The fixtures are compared by address. An object without a fixture compares as null, so a
    // joint connected to any fixture then counts as held elsewhere.
    return joint->ConnectedFixture() != FixtureOf(object);
}

void ToGhostLayer(engine::GameObject& object) {
    // Only the first child changes layer; the piece itself stays on its own.
    if (engine::GameObject* first = object.Child(0)) first->SetLayer(kGhostLayer);
}

// The pointers are copied out first, so the callers' loops do not walk the container's child list
// while they add components. A missing container gives an empty list.
std::vector<engine::GameObject*> ChildrenOf(const engine::Ref<engine::GameObject>& container) {
    std::vector<engine::GameObject*> out;
    if (!container) return out;
    for (size_t i = 0; i < container->ChildCount(); ++i) out.push_back(container->Child(i));
    return out;
}

}  // namespace

// A multi-stroke map can pass through here on many strokes and prepares its pieces each time. A
// single-stroke map is judged against its cap list first and then released as a whole. Both ways
// end in CheckEndGame, except when a failed cap reloads the map.
void MapController::ActiveMap() {
    if (!curMap || !curMap->PhysicalMap) return;
    const bool checkErasedShown = curMap->objCheckErased && curMap->objCheckErased->ActiveSelf();
    if (!checkErasedShown && !erasedSth) return;
    // Input goes off before either branch. LoadMap turns it on again, which covers the failed cap
    // below.
    if (uicon) uicon->canInteract = false;
    Map& level = *curMap;

    if (level.CanDrawMultiply) {
        // activeMap works as a latch: once set, ActiveCap is not called again until LoadMap clears
        // it.
        if (!activeMap && !capEvent.empty()) {
            int erasedMarked = 0;
            for (const engine::Ref<BoxCheck>& box : boxesMap) {
                if (!box || !box->active || box->status != 1) continue;
                // Two erased boxes of status 1 are enough. With statuses 1, 2, 1, all active, the
                // count reaches 2 at the third box and the loop stops there.
                if (++erasedMarked == 2) {
                    activeMap = true;
                    for (const engine::Ref<engine::GameObject>& object : level.ObjCanMove)
                        if (object)
                            if (auto* move = object->GetComponent<ObjectMove>()) move->ActiveCap();
                    break;
                }
            }
        }
        if (level.ObjEraseCanMove) {
            const bool freeze = RulesOf(level.no).movablesUpright;
            for (engine::GameObject* child : ChildrenOf(level.objContain)) PrepareAgain(*child, freeze);
            for (const engine::Ref<engine::GameObject>& object : level.ObjCanErase)
                if (object) PrepareAgain(*object, freeze);
        }
    } else {
        erasedSth = false;
        if (!capEvent.empty()) {
            bool failed = false, marked1Erased = false, marked1Untouched = false;
            for (const engine::Ref<BoxCheck>& box : boxesMap) {
                if (!box) continue;
                if (box->active && box->status == 2) failed = true;
                if (box->status == 1) (box->active ? marked1Erased : marked1Untouched) = true;
            }
            // An erased box of status 2 has failed the stroke already. Of the status 1 boxes, at
            // least one must be erased when capNeedsMarkedErased is set, and at least one must be
            // untouched when it is not. With two such boxes and one erased, both rules pass; with
            // both erased, only the first does; with no status 1 box, neither does.
            if (RulesOf(level.no).capNeedsMarkedErased ? !marked1Erased : !marked1Untouched) failed = true;
            if (failed) {
                // LoadMap retires the map that `level` refers to, so nothing here may touch it
                // afterwards. The third argument keeps the reload from being tracked as a new
                // play.
                LoadMap(isChapterMode, curChapter, true, false, false);
                return;
            }
        }
        activePhysicMap = true;
        const MapRules& rules = RulesOf(level.no);
        // The links are checked before any piece is released, so the HeldElsewhere tests below
        // read the joints as CheckJoint left them.
        for (const engine::Ref<CheckObjectConnect>& link : level.needRecheckJoints)
            if (link) link->CheckJoint();
        for (const engine::Ref<engine::GameObject>& ref : level.ObjCanMove) {
            engine::GameObject* object = ref.Get();
            if (!object) continue;
            if (rules.ghostHeldMovables && HeldElsewhere(level.jointObj, *object)) ToGhostLayer(*object);
            Release(*object, rules.movablesUpright);
        }
        for (const engine::Ref<engine::GameObject>& ref : level.ObjCanErase) {
            engine::GameObject* object = ref.Get();
            if (!object) continue;
            // Erasable pieces get their collider in either case; a body is looked for or added
            // only when the map lets them move.
            EnsureCollider(*object);
            if (level.ObjEraseCanMove) {
                engine::Rigidbody2D* body = EnsureBody(*object);
                if (body && !object->GetComponent<engine::FixtureGroup>())
                    MakeDynamic(*body, FrozenRotationWhen(rules.erasablesUpright));
            }
        }
        for (engine::GameObject* child : ChildrenOf(level.objContain)) {
            if (level.ObjEraseCanMove) {
                if (rules.ghostHeldContained && HeldElsewhere(level.jointObj, *child)) ToGhostLayer(*child);
                Release(*child, rules.erasablesUpright);
            } else {
                EnsureCollider(*child);
            }
        }
    }
    StartSequence(CheckEndGame());
}

// Starts the end check as soon as one movable piece is active or forced active, and returns at
// once, so a call starts one sequence at most however many pieces qualify. While drawnOne is set
// it does nothing; LoadMap clears that flag.
void MapController::CheckObject() {
    if (drawnOne || !curMap) return;
    for (const engine::Ref<engine::GameObject>& object : curMap->ObjCanMove) {
        if (!object) continue;
        if (auto* move = object->GetComponent<ObjectMove>(); move && (move->active || move->ForceActive)) {
            StartSequence(CheckEndGame());
            return;
        }
    }
}
