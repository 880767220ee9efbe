#pragma once
// Makes the store, the audio manager and the persistent root known to
// templates by name, with the fields a scene sets. The audio manager's
// source fields need engine::RegisterAudioComponents in the same registry.
namespace engine {
class ComponentRegistry;
}

void RegisterProgressComponents(engine::ComponentRegistry& registry);
