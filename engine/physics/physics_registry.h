#pragma once
// The physics components and the fields templates may set on them.
namespace engine {

class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
