/*
 * Binds the erase tool, the level objects and the grid and corner sensors to the names that
 * content uses for them. Each Register call ties a type to a string, and each Field call ties a
 * member to a key. The strings are separate from the C++ identifiers, so renaming a member leaves
 * its key as it was, while changing a string breaks content that uses the old one.
 */
#include "level/erase_components.h"

#include "engine/anim/animator.h"
#include "engine/core/component_registry.h"
#include "engine/destructible/repeat_stamp.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "level/box_check.h"
#include "level/check_corners.h"
#include "level/check_object_connect.h"
#include "level/map_controller.h"
#include "level/object_check.h"
#include "level/object_move.h"
#include "level/pushing.h"
#include "level/scratch.h"
#include "ui/ui_controller.h"

// A mask is the sum of its layers' bits: layers 0 and 3 give 1 + 8 = 9.
void RegisterEraseComponents(engine::ComponentRegistry& registry) {
    // Layer masks are plain integers in JSON (bit n: layer n); the uint32
    // fields take them as they are.
    registry.Register<scratch>("scratch")
        .Field("mask", &scratch::mask)
        .Field("uicon", &scratch::uicon)
        .Field("map", &scratch::map)
        .Field("erase", &scratch::erase)
        .Field("pressed", &scratch::pressed)
        .Field("maskGroup", &scratch::maskGroup)
        .Field("usingMask", &scratch::usingMask)
        .Field("waitMask", &scratch::waitMask)
        .Field("posCur", &scratch::posCur)
        .Field("endPos", &scratch::endPos)
        .Field("extraErase", &scratch::extraErase)
        .Field("targetErase", &scratch::targetErase)
        .Field("maskDraw", &scratch::maskDraw)
        .Field("maskDel", &scratch::maskDel)
        .Field("maskErase", &scratch::maskErase)
        .Field("maskPhyObj", &scratch::maskPhyObj)
        .Field("canDraw", &scratch::canDraw)
        .Field("stamp", &scratch::stamp)
        .Field("camera", &scratch::camera)
        .Field("hit", &scratch::hit);
    // The map field may stay empty: the trigger handler then uses the controller held in
    // MapController::map.
    registry.Register<extraErase>("extraErase")
        .Field("press", &extraErase::press)
        .Field("erase", &extraErase::erase)
        .Field("map", &extraErase::map);
    registry.Register<MaskContain>("MaskContain").Field("maskContain", &MaskContain::maskContain);

    registry.Register<ObjectCheck>("ObjectCheck")
        .Field("active", &ObjectCheck::active)
        .Field("anim", &ObjectCheck::anim)
        .Field("breakingObjs", &ObjectCheck::breakingObjs)
        .Field("checkWinLoseObj", &ObjectCheck::checkWinLoseObj);
    registry.Register<ObjectMove>("ObjectMove")
        .Field("ForceActive", &ObjectMove::ForceActive)
        .Field("active", &ObjectMove::active);
    registry.Register<Pushing>("Pushing").Field("left", &Pushing::left).Field("force", &Pushing::force);

    // Gives the states names for content, while SetState and ToString work with the numbers 0, 1
    // and 2; a new state needs an entry here as well as in the enum. BoxCheckCreateMap::state,
    // bound below, has this type.
    registry.RegisterEnum<BoxCheckState>(
        {{"normal", BoxCheckState::normal}, {"win", BoxCheckState::win}, {"lose", BoxCheckState::lose}});
    // The active value set here lasts only until Start, which clears it.
    registry.Register<BoxCheck>("BoxCheck")
        .Field("btn", &BoxCheck::btn)
        .Field("map", &BoxCheck::map)
        .Field("active", &BoxCheck::active)
        .Field("status", &BoxCheck::status)
        .Field("status2", &BoxCheck::status2)
        .Field("box", &BoxCheck::box);
    registry.Register<BoxCheckCreateMap>("BoxCheckCreateMap")
        .Field("id", &BoxCheckCreateMap::id)
        .Field("state", &BoxCheckCreateMap::state);

    // The group holds both lists, and each CornerObj points back to its group through check. A
    // corner without a group still switches its own box off but never triggers the group test.
    registry.Register<CheckCorners>("CheckCorners")
        .Field("cornersCheck", &CheckCorners::cornersCheck)
        .Field("otherCorners", &CheckCorners::otherCorners);
    registry.Register<CornerObj>("CornerObj").Field("check", &CornerObj::check).Field("box", &CornerObj::box);
    // objCheck is the hinge to follow and thisObj the weld that gets moved. With no hinge the weld
    // falls back to the map's first erasable object that still exists; with no weld nothing
    // happens.
    registry.Register<CheckObjectConnect>("CheckObjectConnect")
        .Field("objCheck", &CheckObjectConnect::objCheck)
        .Field("thisObj", &CheckObjectConnect::thisObj);
}
