#pragma once
// Attaches a bone follower to the bone named here each time it is enabled.
#include <string>

#include "engine/anim/bone_follower.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class BoneFollow : public engine::Component {
  public:
    std::string boneFollow;
    engine::Ref<engine::BoneFollower> bone;

    void OnEnable() override {
        if (bone) bone->SetBone(boneFollow);
    }
};
