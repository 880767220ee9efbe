/*
 * Ties the template names of the animation components and their settings to the C++ members that
 * hold them.
 */
#include "engine/anim/register_animation.h"

#include "engine/anim/animator.h"
#include "engine/anim/bone_follower.h"
#include "engine/anim/skeleton.h"
#include "engine/core/component_registry.h"

namespace engine {

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed);
    // The colour is a property, not a field, so setting it runs SetColor, which decides whether to
    // tint the parts now or at Start.
    registry.Register<Skeleton>("Skeleton")
        .Field("boneNames", &Skeleton::boneNames)
        .Field("boneObjects", &Skeleton::boneObjects)
        .Property("color", &Skeleton::GetColor, &Skeleton::SetColor);
    registry.Register<BoneFollower>("BoneFollower")
        .Field("skeleton", &BoneFollower::skeleton)
        .Field("boneName", &BoneFollower::boneName);
}

}  // namespace engine
