#pragma once
// Registers the services components that templates may name.
namespace engine {
class ComponentRegistry;
}

void RegisterServicesComponents(engine::ComponentRegistry& registry);
