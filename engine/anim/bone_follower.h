#pragma once
// Keeps its object on a named bone of a skeleton: each LateUpdate, after the
// animators have posed the rig, it takes the bone's world position and
// rotation. Without a skeleton set it uses the nearest one above it. A bone
// that cannot be found is reported once and the object stays where it is.
#include <string>

#include "engine/anim/skeleton.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class BoneFollower : public Component {
  public:
    // Fields set by templates.
    Ref<Skeleton> skeleton;
    std::string boneName;

    void SetBone(std::string name);

    void Start() override;
    void LateUpdate() override;

  private:
    Ref<GameObject> bone;
    std::string boundName;  // boneName when `bone` was looked up
    bool warned = false;
};

}  // namespace engine
