#pragma once
namespace engine {
class ComponentRegistry;
}
// The level controller and the level descriptor.
void RegisterLevelPlayComponents(engine::ComponentRegistry& registry);
