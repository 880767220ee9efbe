#pragma once
// Makes the audio components known to templates by name.
namespace engine {

class ComponentRegistry;

// "AudioSource" with fields clip (a content path), volume, loop, mute and
// playOnAwake.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
