#pragma once
// Registers the level components that templates may name.
namespace engine {
class ComponentRegistry;
}

void RegisterLevelComponents(engine::ComponentRegistry& registry);
