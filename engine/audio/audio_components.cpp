/*
 * Registers the audio source component under the name "AudioSource" and pairs each template field
 * with a getter and setter of the class, so values from content take the same route, clamping
 * included, as calls from code.
 */
#include "engine/audio/audio_components.h"

#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource")
        .Property(
            "clip", [](const AudioSource& s) { return AssetPath{s.ClipPath().generic_string()}; },
            [](AudioSource& s, const AssetPath& clip) { s.SetClip(std::filesystem::path(clip.path)); })
        .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
        .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
        .Property("mute", &AudioSource::Mute, &AudioSource::SetMute)
        .Property("playOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake);
}

}  // namespace engine
