#include "level/check_object_connect.h"

#include "engine/core/game_object.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "level/map.h"
#include "level/tag_rules.h"

namespace {

// Without a hinge to follow, the weld holds on to the first erasable object:
// the piece the level hangs everything else from.
engine::Rigidbody2D* FallbackBody() {
    const Map* played = PlayedMap();
    if (!played) return nullptr;
    for (const auto& object : played->ObjCanErase)
        if (const engine::GameObject* o = object.Get()) return o->GetComponent<engine::Rigidbody2D>();
    return nullptr;
}

}  // namespace

void CheckObjectConnect::CheckJoint() {
    engine::FixedJoint2D* weld = thisObj.Get();
    if (!weld) return;
    if (engine::HingeJoint2D* hinge = objCheck.Get()) {
        // The hinge's body may be the world (none): the weld then holds on to it too.
        if (hinge->ConnectedBody() != weld->ConnectedBody()) weld->SetConnectedBody(hinge->connectedBody);
        return;
    }
    engine::Rigidbody2D* fallback = FallbackBody();
    if (fallback && fallback != weld->ConnectedBody() && fallback != weld->AttachedRigidbody())
        weld->SetConnectedBody(fallback);
}
