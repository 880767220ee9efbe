#pragma once
// Makes the store, the audio manager, the persistent root and the
// language-filled labels known to templates by name, with the fields a
// scene sets. The audio manager's source fields need
// engine::RegisterAudioComponents in the same registry, and the labels'
// texts engine::ui::RegisterUiComponents.
namespace engine {
class ComponentRegistry;
}

void RegisterProgressComponents(engine::ComponentRegistry& registry);
