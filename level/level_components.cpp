/*
 * Ties the scaling, collider, bone and texture helpers to the type names and field keys that
 * templates use.
 */
#include "level/level_components.h"

#include "engine/core/component_registry.h"
#include "level/bg_scaler.h"
#include "level/bone_follow.h"
#include "level/change_things.h"
#include "level/collider_fixing.h"
#include "level/obj_scaler.h"
#include "level/scaler_ui.h"
#include "level/try_get_texture.h"

void RegisterLevelComponents(engine::ComponentRegistry& registry) {
    // curWid and curHei have no key because CheckScale overwrites them from the screen before
    // using them. An empty tr means the object's own depth scale is kept; an empty sp means no
    // scaling.
    registry.Register<BGScaler>("BGScaler").Field("tr", &BGScaler::tr).Field("sp", &BGScaler::sp);
    registry.Register<ObjScaler>("ObjScaler")
        .Field("baseWidth", &ObjScaler::baseWidth)
        .Field("baseHeight", &ObjScaler::baseHeight)
        .Field("ratio", &ObjScaler::ratio)
        .Field("currentScale", &ObjScaler::currentScale);
    registry.Register<ScalerUI>("ScalerUI")
        .Field("baseWidth", &ScalerUI::baseWidth)
        .Field("baseHeight", &ScalerUI::baseHeight)
        .Field("ratio", &ScalerUI::ratio)
        .Field("scaler", &ScalerUI::scaler);
    // Both references are needed: without either one the box keeps its size.
    registry.Register<ColliderFixing>("ColliderFixing")
        .Field("box", &ColliderFixing::box)
        .Field("parent", &ColliderFixing::parent);
    registry.Register<BoneFollow>("BoneFollow")
        .Field("boneFollow", &BoneFollow::boneFollow)
        .Field("bone", &BoneFollow::bone);
    // Has no fields, as it works on the colliders of its own object and those below.
    registry.Register<ChangeThings>("ChangeThings");
    registry.Register<TryGetTexture>("TryGetTexture")
        .Field("sprite", &TryGetTexture::sprite)
        .Field("sp", &TryGetTexture::sp);
}
