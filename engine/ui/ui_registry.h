#pragma once
// Registers the UI components and their enums, so templates can build
// whole screens, and with them the text components (RegisterTextComponents):
// call one or the other, not both. Listeners (onClick and the rest) are
// code, bound by the game when a screen starts.
namespace engine {
class ComponentRegistry;
}

namespace engine::ui {

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine::ui
