/*
 * Declares the call that adds the loading screen component to a registry.
 */
#pragma once
namespace engine {
class ComponentRegistry;
}

void RegisterLoadingComponents(engine::ComponentRegistry& registry);
