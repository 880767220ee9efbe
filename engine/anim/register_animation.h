#pragma once
// Makes Animator, Skeleton and BoneFollower available to templates.
namespace engine {

class ComponentRegistry;

void RegisterAnimationComponents(ComponentRegistry& registry);

}  // namespace engine
