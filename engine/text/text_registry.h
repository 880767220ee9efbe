#pragma once
// Registers the text components and enums that templates may name.
namespace engine {

class ComponentRegistry;

// The alignment and language enums, by name, for any component that uses them.
void RegisterTextEnums(ComponentRegistry& registry);
// TextRenderer, and the enums.
void RegisterTextComponents(ComponentRegistry& registry);

}  // namespace engine
