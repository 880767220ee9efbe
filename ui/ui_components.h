#pragma once
// Registers the game's popups and panels that templates may name.
namespace engine {
class ComponentRegistry;
}

void RegisterGameUiComponents(engine::ComponentRegistry& registry);
