/*
 * Copies a bone's world position and rotation to its own object, caching the bone found by name
 * and looking it up again when the cache is empty or the name changes.
 */
#include "engine/anim/bone_follower.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace engine {

void BoneFollower::SetBone(std::string name) {
    boneName = std::move(name);
    bone.Reset();
    warned = false;
}

void BoneFollower::Start() {
    if (!skeleton) skeleton = gameObject().GetComponentInParent<Skeleton>();
}

void BoneFollower::LateUpdate() {
    // Comparing names also catches a direct write to `boneName`. A failed lookup is retried each
    // LateUpdate, but only SetBone allows a second warning.
    if (!bone || boundName != boneName) {
        bone.Reset();
        boundName = boneName;
        if (Skeleton* s = skeleton.Get()) bone = s->FindBone(boneName);
        if (!bone) {
            if (!warned) {
                warned = true;
                if (skeleton)
                    log::Warning("{} follows bone \"{}\", which {} does not have", DescribeForLog(), boneName,
                                 skeleton->DescribeForLog());
                else
                    log::Warning("{} follows bone \"{}\" but has no skeleton", DescribeForLog(), boneName);
            }
            return;
        }
    }
    const Transform& b = bone->transform();
    transform().SetPosition(b.Position());
    transform().SetRotation(b.Rotation());
}

}  // namespace engine
