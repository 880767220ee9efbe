#pragma once
// A sound-making component. Its own clip plays on a channel of its own
// (Play restarts it there); one-shots overlap, each on another channel, and
// never cut the source's own clip. Volume and mute apply at once to all that
// it plays; loop applies from the next Play. Disabling the source, or
// deactivating or destroying its object, stops everything it plays.
//
// Needs an AudioSystem in its world; without one it stays quiet and says so
// once.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace engine {

struct AudioSourceSettings {
    std::filesystem::path clip;  // content path; empty: none
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
};

class AudioSource : public Component {
  public:
    AudioSource() = default;
    explicit AudioSource(AudioSourceSettings settings);

    // A path is loaded when first needed, so it can be set before the
    // component is attached; Clip() reads null until the source has woken.
    void SetClip(const std::filesystem::path& path);
    void SetClip(std::shared_ptr<const AudioClip> clip);
    // Null when there is none (or no audio system to load it with).
    std::shared_ptr<const AudioClip> Clip() const;
    const std::filesystem::path& ClipPath() const { return clipPath; }

    float Volume() const { return volume; }
    void SetVolume(float value);  // clamped to 0..1
    bool Mute() const { return mute; }
    void SetMute(bool value);
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    bool PlayOnAwake() const { return playOnAwake; }
    void SetPlayOnAwake(bool value) { playOnAwake = value; }

    void Play();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    void PlayOneShot(const std::filesystem::path& clip, float volumeScale = 1);
    void Stop();
    // The source's own clip; a looped one plays until stopped.
    bool IsPlaying() const;
    int OneShotsPlaying() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct OneShot {
        AudioSystem::Voice voice;
        float scale;
        std::string clip;
    };

    AudioSystem* System() const;
    bool CanPlay(const char* what) const;
    float ChannelVolume(float scale) const { return mute ? 0.0f : volume * scale; }
    void ApplyVolume();
    void PruneOneShots() const;

    std::filesystem::path clipPath;
    mutable std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    bool awake = false;

    AudioSystem::Voice own;
    std::string ownClip;  // what `own` was started with; the clip may change since
    mutable std::vector<OneShot> oneShots;
    mutable bool warnedNoSystem = false;
};

}  // namespace engine
