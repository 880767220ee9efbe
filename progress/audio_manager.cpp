/*
 * Plays one music track and overlapping one-shot effects through two audio sources. Awake claims
 * the hub's audio slot or turns the component idle, and Start then begins the first track unless
 * idle. PlayMusic and PlaySound look up the store and its switch first: with no store or a switch
 * that is off, the music is muted and the effect is skipped.
 */
#include "progress/audio_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "progress/pref_manager.h"
#include "progress/progress_hub.h"

void AudioManager::Awake() {
    // A pending destroy on a parent takes this component with it, so the whole chain up to the
    // root is checked before the hub's slot is claimed.
    for (const engine::GameObject* o = &gameObject(); o; o = o->Parent())
        if (o->DestroyPending()) {
            idle = true;
            return;
        }
    ProgressHub* hub = world().GetSubsystem<ProgressHub>();
    if (!hub) {
        engine::log::Error("AudioManager: {} has no ProgressHub in its world; nothing can find it",
                           DescribeForLog());
        // idle stays false here, so Start still runs although Instance was not set.
        return;
    }
    if (hub->audio && hub->audio.Get() != this) {
        engine::log::Warning(
            "AudioManager: {} is a second audio manager; the one already running stays in charge",
            DescribeForLog());
        idle = true;
        return;
    }
    hub->audio = this;
    Instance = this;
}

// The first track waits for Start: the sources may sit later in the same
// tree and are not awake yet when this one wakes.
void AudioManager::Start() {
    if (idle) return;
    PrefManager* store = Store();
    PlayMusic(false, store && !store->isCurGameNormal() ? 2 : 0);
}

// The pref field wins over the class-wide store. The warning flag is mutable so this const lookup
// can log once per manager rather than at every call.
PrefManager* AudioManager::Store() const {
    if (PrefManager* p = pref.Get()) return p;
    PrefManager* live = PrefManager::pref.Get();
    if (!live && !warnedStore) {
        warnedStore = true;
        engine::log::Warning("AudioManager: {} finds no store; music and sound stay off", DescribeForLog());
    }
    return live;
}

engine::AudioSource* AudioManager::Source(const engine::Ref<engine::AudioSource>& source, const char* field,
                                          bool& warned) const {
    engine::AudioSource* s = source.Get();
    if (!s && !warned) {
        warned = true;
        engine::log::Warning("AudioManager: {} has no {} source; it stays quiet", DescribeForLog(), field);
    }
    return s;
}

void AudioManager::PlayMusic(bool setting, int mode) {
    PrefManager* store = Store();
    if (!store || !store->Music()) {
        StopMusic();
        return;
    }
    engine::AudioSource* music = Source(audioMusic, "audioMusic", warnedMusic);
    if (!music) return;
    if (setting) {
        // The track kept running muted; it goes on from where it stands.
        music->SetMute(false);
        return;
    }
    music->Stop();
    music->SetClip(std::filesystem::path(mode == 2 ? ChristmasMusic.path : BGMusic.path));
    music->Play();
}

void AudioManager::StopMusic() {
    // Muting leaves the track running, which PlayMusic with setting true relies on: it only
    // unmutes and does not call Play.
    if (engine::AudioSource* music = Source(audioMusic, "audioMusic", warnedMusic)) music->SetMute(true);
}

void AudioManager::StopSound() {
    if (engine::AudioSource* sound = Source(audioSound, "audioSound", warnedSound)) sound->Stop();
}

engine::AssetPath AudioManager::GetClip(state which) const {
    switch (which) {
        case state::Win:
            return Win;
        case state::Btn:
            return Btn;
        case state::BG:
            return BGMusic;
        case state::GS:
            return ChristmasMusic;
        case state::WinGS:
            return WinGS;
    }
    // A value outside the enum ends here with an empty path, which PlaySound takes as nothing to
    // play.
    return {};
}

void AudioManager::PlaySound(state which) {
    PrefManager* store = Store();
    if (!store || !store->Sound()) return;
    engine::AudioSource* sound = Source(audioSound, "audioSound", warnedSound);
    if (!sound) return;
    const engine::AssetPath clip = GetClip(which);
    // The effects source is meant to carry no clip; one that does was
    // authored for something else and is left alone.
    if (!sound->ClipPath().empty() || clip.Empty()) return;
    sound->PlayOneShot(std::filesystem::path(clip.path));
}
