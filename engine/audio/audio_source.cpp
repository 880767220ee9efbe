/*
 * Plays one component's sounds through the AudioSystem of its world. It holds voices, a channel
 * with a ticket, and the system ignores a voice once its channel has gone to another sound. Play
 * keeps a single voice for the source's own clip and PlayOneShot adds one per overlapping shot;
 * volume changes and Stop go through both. A clip given by path loads only after Awake has run, so
 * Awake must come before OnEnable for play-on-awake to find it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {
// NaN and out-of-range values from content read as silence or full volume.
float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
}  // namespace

AudioSource::AudioSource(AudioSourceSettings settings)
    : clipPath(std::move(settings.clip)),
      volume(Clamp01(settings.volume)),
      loop(settings.loop),
      mute(settings.mute),
      playOnAwake(settings.playOnAwake) {}

// Dropping the loaded clip makes the next Clip call load the new path. A sound already playing is
// not touched; it runs on until Play or Stop.
void AudioSource::SetClip(const std::filesystem::path& path) {
    clipPath = path;
    clip.reset();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> value) {
    clip = std::move(value);
    clipPath = clip ? std::filesystem::path(clip->Path()) : std::filesystem::path();
}

std::shared_ptr<const AudioClip> AudioSource::Clip() const {
    // Before it has woken the source may not be attached to a world yet.
    if (!clip && !clipPath.empty() && awake)
        if (AudioSystem* system = System()) clip = system->LoadClip(clipPath);
    // The loaded clip is cached in a mutable member, so this const getter may read a file on its
    // first call and is cheap afterwards.
    return clip;
}

AudioSystem* AudioSource::System() const {
    AudioSystem* system = world().GetSubsystem<AudioSystem>();
    if (!system && !warnedNoSystem) {
        warnedNoSystem = true;
        log::Warning("sound: {} has no audio system in its world and stays quiet", DescribeForLog());
    }
    return system;
}

bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    log::Warning("sound: {} cannot {} while it is disabled or its object inactive", DescribeForLog(), what);
    return false;
}

void AudioSource::SetVolume(float value) {
    volume = Clamp01(value);
    ApplyVolume();
}

void AudioSource::SetMute(bool value) {
    if (mute == value) return;
    mute = value;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    // Returning before the world is asked for lets volume and mute be set on a source that is not
    // attached yet.
    if (own.channel < 0 && oneShots.empty()) return;
    AudioSystem* system = System();
    if (!system) return;
    // Each shot keeps its own scale: with volume 0.5 and a shot scaled 0.5, the own clip is set to
    // 0.5 and the shot to 0.25.
    system->SetVoiceVolume(own, ChannelVolume(1));
    for (const OneShot& shot : oneShots) system->SetVoiceVolume(shot.voice, ChannelVolume(shot.scale));
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    AudioSystem* system = System();
    if (!system) return;
    auto current = Clip();
    if (!current) {
        log::Warning("sound: {} has no clip to play", DescribeForLog());
        return;
    }
    // Passing the old voice lets the system restart on the same channel. The result replaces it
    // even on failure, so a failed start leaves no voice behind.
    own = system->StartVoice(*this, *current, own, false, loop, ChannelVolume(1), world().clock().Time());
    ownClip = current->Path();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    AudioSystem* system = System();
    if (!system) return;
    if (!shot) {
        log::Warning("sound: {} was asked for a one-shot of no clip", DescribeForLog());
        return;
    }
    // Finished shots leave the list here, so it does not grow with every shot ever played.
    PruneOneShots();
    const float scale = Clamp01(volumeScale);
    // The empty voice asks for a channel of the shot's own, which keeps it from cutting the
    // source's clip.
    AudioSystem::Voice voice =
        system->StartVoice(*this, *shot, {}, true, false, ChannelVolume(scale), world().clock().Time());
    if (voice.channel >= 0) oneShots.push_back({voice, scale, shot->Path()});
}

void AudioSource::PlayOneShot(const std::filesystem::path& shot, float volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    if (AudioSystem* system = System()) PlayOneShot(system->LoadClip(shot), volumeScale);
}

void AudioSource::Stop() {
    // A source that never played may not even be attached yet.
    if (own.channel < 0 && oneShots.empty()) return;
    AudioSystem* system = System();
    if (!system) return;
    const double now = world().clock().Time();
    // The event names the source's own clip, or the first one-shot cut.
    bool any = false;
    std::string stopped;
    // True only if the clip was still sounding, so a clip that had already run out causes no stop
    // event.
    if (system->StopVoice(own, now)) {
        any = true;
        stopped = ownClip;
    }
    own = {};
    // StopVoice stands first in the condition so that every shot is halted; the exchange then lets
    // only the first sound cut supply the name.
    for (const OneShot& shot : oneShots)
        if (system->StopVoice(shot.voice, now) && !std::exchange(any, true)) stopped = shot.clip;
    oneShots.clear();
    if (any) system->Record(AudioEventKind::Stop, gameObject().Path(), std::move(stopped), 0, now);
}

bool AudioSource::IsPlaying() const {
    if (own.channel < 0) return false;
    AudioSystem* system = System();
    return system && system->VoicePlaying(own, world().clock().Time());
}

int AudioSource::OneShotsPlaying() const {
    PruneOneShots();
    return static_cast<int>(oneShots.size());
}

// Drops shots that have ended or lost their channel to another sound, and all of them when there
// is no audio system. It changes only the mutable list, so const queries can call it.
void AudioSource::PruneOneShots() const {
    if (oneShots.empty()) return;
    AudioSystem* system = System();
    const double now = world().clock().Time();
    std::erase_if(oneShots,
                  [&](const OneShot& shot) { return !system || !system->VoicePlaying(shot.voice, now); });
}

void AudioSource::Awake() { awake = true; }

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// OnDisable has normally stopped everything already; stopping again costs
// nothing and makes sure no channel outlives the source.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
