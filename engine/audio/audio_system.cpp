/*
 * Shares a fixed set of channels among sources and plays one music track at a time, with its own
 * entry for each channel beside the backend's state. StartVoice stamps the channel it takes with a
 * new ticket and returns both as a voice; later calls act only while the tickets match, so an old
 * voice cannot disturb the sound that replaced it. Clips and tracks are cached by normalised path,
 * failures included. Callers and the frame hooks bring in the clock time, and the copy kept in now
 * serves the calls that are given none.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {
constexpr int kMaxChannels = 256;
// NaN reads as silence.
float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
}  // namespace

AudioSystem::AudioSystem(AudioOptions opts) : options(std::move(opts)) {
    // Clamped so there is at least one channel to pick: 0 becomes 1 and 1000 becomes 256. The
    // backend gets the same count, so channel indices agree on both sides.
    const int count = std::clamp(options.channels, 1, kMaxChannels);
    channels.resize(static_cast<size_t>(count));
    if (!options.silent) {
        std::string whyNot;
        backend = OpenMixerBackend(count, whyNot);
        if (!backend) log::Info("sound: no audio device ({}); playing silently", whyNot);
    }
    // From here on the backend is never null, which is why the other methods use it unchecked.
    if (!backend) backend = MakeSilentBackend(count);
}

// The backend closes the device after every chunk it loaded is freed.
AudioSystem::~AudioSystem() = default;

bool AudioSystem::Silent() const { return backend->Silent(); }
const char* AudioSystem::BackendName() const { return backend->Name(); }

// Different spellings of a path share one cache entry: "sfx/./click.wav" and "sfx/ui/../click.wav"
// both give "sfx/click.wav". The work is on the text alone, so links on disk are not followed.
std::string AudioSystem::Key(const std::filesystem::path& path) {
    return path.lexically_normal().generic_string();
}

// Absolute paths, and all paths when no content root is set, are used as they come.
std::filesystem::path AudioSystem::Resolve(const std::filesystem::path& path) const {
    return path.is_relative() && !options.contentRoot.empty() ? options.contentRoot / path : path;
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(const std::filesystem::path& path) {
    std::string key = Key(path);
    if (auto it = clips.find(key); it != clips.end()) return it->second;
    const std::filesystem::path file = Resolve(path);
    LoadedSound loaded;
    // An empty path is caught first, because joined to the content root it would name the root
    // itself. The error_code form of the file test below reports trouble as "no such file" instead
    // of throwing.
    if (path.empty())
        loaded.error = "no file named";
    else if (std::error_code ec; !std::filesystem::is_regular_file(file, ec))
        loaded.error = "no such file";
    else
        loaded = backend->LoadClip(file);
    if (loaded.handle < 0)
        log::Error("sound: cannot load clip '{}' ({}): {}", key, file.string(), loaded.error);
    // Plain new is needed because the constructor is private and open to this class as a friend,
    // which std::make_shared is not.
    std::shared_ptr<const AudioClip> clip(
        new AudioClip(this, key, loaded.handle >= 0 ? loaded.seconds : 0, loaded.handle));
    // A failed clip is stored as well, so its error is logged once and the file is not tried
    // again.
    clips.emplace(key, clip);
    return clip;
}

// ---- Channels --------------------------------------------------------------

int AudioSystem::PickChannel(double time) const {
    // A free or finished channel wins at once. When all are busy the oldest one-shot gives way,
    // and a source's own clip only if there is no one-shot: with own clip order 3 and one-shots of
    // order 5 and 4, the channel of order 4 is taken.
    int oldestOneShot = -1, oldest = -1;
    for (int i = 0; i < ChannelCount(); ++i) {
        const Channel& c = channels[static_cast<size_t>(i)];
        // A sound that ran out keeps its ticket until the channel is reused or stopped, so the
        // backend has to be asked too.
        if (c.ticket == 0 || !backend->Playing(i, time)) return i;
        auto older = [&](int other) {
            return other < 0 || c.order < channels[static_cast<size_t>(other)].order;
        };
        if (c.oneShot && older(oldestOneShot)) oldestOneShot = i;
        if (older(oldest)) oldest = i;
    }
    return oldestOneShot >= 0 ? oldestOneShot : oldest;
}

AudioSystem::Voice AudioSystem::StartVoice(const AudioSource& source, const AudioClip& clip, Voice reuse,
                                           bool oneShot, bool loop, float volume, double time) {
    now = time;
    const bool foreign = clip.Loaded() && clip.owner != this;
    if (foreign)
        log::Warning("sound: {} cannot play '{}': it was loaded by another world's audio system",
                     source.DescribeForLog(), clip.Path());
    if (!clip.Loaded() || foreign) {
        // Play means "this clip now", so what played before ends either way;
        // a broken clip had its error logged when it loaded and stays quiet.
        StopVoice(reuse, time);
        return {};
    }
    // The ticket still matches after the sound has ended, so a replay stays on its channel. If
    // another sound took that channel, the match fails and a new one is picked.
    const bool keepChannel = reuse.channel >= 0 && reuse.channel < ChannelCount() &&
                             channels[static_cast<size_t>(reuse.channel)].ticket == reuse.ticket;
    const int index = keepChannel ? reuse.channel : PickChannel(time);
    Channel& c = channels[static_cast<size_t>(index)];
    if (c.ticket != 0) backend->Halt(index);
    // Cleared before the start, so a failure leaves the channel free and voices that pointed to it
    // stale.
    c = Channel{};
    if (std::string error = backend->Start(index, clip.handle, loop, EffectiveVolume(volume), time);
        !error.empty()) {
        log::Warning("sound: {} could not play '{}': {}", source.DescribeForLog(), clip.Path(), error);
        return {};
    }
    // The volume is stored as requested, not as sent to the backend, so SetEffectsMuted can work
    // out the level again later.
    c = Channel{nextTicket++, nextOrder++, oneShot, loop, volume, source.gameObject().Path(), clip.Path()};
    Record(oneShot ? AudioEventKind::OneShot : AudioEventKind::Play, c.source, c.clip,
           EffectiveVolume(volume), time);
    return {index, c.ticket};
}

bool AudioSystem::StopVoice(Voice voice, double time) {
    now = time;
    if (voice.channel < 0 || voice.channel >= ChannelCount()) return false;
    Channel& c = channels[static_cast<size_t>(voice.channel)];
    if (c.ticket != voice.ticket) return false;
    // Read before the halt, since afterwards the channel would no longer count as playing.
    const bool wasPlaying = backend->Playing(voice.channel, time);
    backend->Halt(voice.channel);
    c = Channel{};
    return wasPlaying;
}

bool AudioSystem::VoicePlaying(Voice voice, double time) const {
    if (voice.channel < 0 || voice.channel >= ChannelCount()) return false;
    return channels[static_cast<size_t>(voice.channel)].ticket == voice.ticket &&
           backend->Playing(voice.channel, time);
}

void AudioSystem::SetVoiceVolume(Voice voice, float volume) {
    if (voice.channel < 0 || voice.channel >= ChannelCount()) return;
    Channel& c = channels[static_cast<size_t>(voice.channel)];
    if (c.ticket != voice.ticket) return;
    c.volume = volume;
    backend->SetVolume(voice.channel, EffectiveVolume(volume));
}

void AudioSystem::SetEffectsMuted(bool muted) {
    if (muted == effectsMuted) return;
    effectsMuted = muted;
    for (int i = 0; i < ChannelCount(); ++i) {
        const Channel& c = channels[static_cast<size_t>(i)];
        // Only channels that were handed out are updated; a later StartVoice works out the level
        // for itself.
        if (c.ticket != 0) backend->SetVolume(i, EffectiveVolume(c.volume));
    }
}

std::vector<AudioVoiceInfo> AudioSystem::Voices() const {
    std::vector<AudioVoiceInfo> out;
    for (int i = 0; i < ChannelCount(); ++i) {
        const Channel& c = channels[static_cast<size_t>(i)];
        // Uses the time last seen by a start, a stop or a frame hook, as no time is passed in.
        if (c.ticket != 0 && backend->Playing(i, now))
            out.push_back({i, c.source, c.clip, backend->Volume(i), c.loop, c.oneShot});
    }
    return out;
}

// ---- Music -----------------------------------------------------------------

void AudioSystem::PlayMusic(const std::filesystem::path& track) {
    std::string key = Key(track);
    // Asking for the current track again lets it run on without a restart. An empty path goes on
    // and ends the music.
    if (!key.empty() && key == currentMusic) return;
    auto it = musicTracks.find(key);
    if (it == musicTracks.end()) {
        const std::filesystem::path file = Resolve(track);
        LoadedSound loaded;
        if (track.empty())
            loaded.error = "no file named";
        else if (std::error_code ec; !std::filesystem::is_regular_file(file, ec))
            loaded.error = "no such file";
        else
            loaded = backend->LoadMusic(file);
        if (loaded.handle < 0)
            log::Error("sound: cannot load music '{}' ({}): {}", key, file.string(), loaded.error);
        // A failed load is kept with its negative handle, so later requests neither reload the
        // file nor log the error again.
        it = musicTracks.emplace(key, loaded.handle).first;
    }
    // A track that will not play still ends the one before: the wrong music
    // for the level is worse than none.
    StopMusic();
    if (it->second < 0) return;
    if (std::string error = backend->PlayMusic(it->second, EffectiveMusicVolume()); !error.empty()) {
        log::Warning("sound: music '{}' could not play: {}", key, error);
        return;
    }
    // Set only once the track has started, so after a failed start the same request is tried again
    // and not taken for the current track.
    currentMusic = key;
    Record(AudioEventKind::Music, {}, key, EffectiveMusicVolume(), now);
}

void AudioSystem::StopMusic() {
    if (currentMusic.empty()) return;
    backend->StopMusic();
    // Recorded before the clear, while the name of the track is still there.
    Record(AudioEventKind::MusicStop, {}, currentMusic, 0, now);
    currentMusic.clear();
}

void AudioSystem::SetMusicVolume(float volume) {
    // The level is kept even while music is muted, so unmuting brings back the latest value.
    musicVolume = Clamp01(volume);
    backend->SetMusicVolume(EffectiveMusicVolume());
}

void AudioSystem::SetMusicMuted(bool muted) {
    musicMuted = muted;
    backend->SetMusicVolume(EffectiveMusicVolume());
}

// ---- Frame -----------------------------------------------------------------

void AudioSystem::Record(AudioEventKind kind, std::string source, std::string clip, float volume,
                         double time) {
    if (options.eventLimit == 0) return;
    // Drops the oldest entries to make room for one more: with a limit of 100 and 100 events held,
    // 100 - 100 + 1 = 1 is erased.
    if (events.size() >= options.eventLimit)
        events.erase(events.begin(),
                     events.begin() + static_cast<std::ptrdiff_t>(events.size() - options.eventLimit + 1));
    events.push_back({time, kind, std::move(source), std::move(clip), volume});
}

void AudioSystem::SyncPause(World& world) {
    // The time is refreshed every call, ahead of the early return, because music events and Voices
    // rely on it. The backend hears only of changes in the pause state.
    now = world.clock().Time();
    if (world.Paused() == paused) return;
    paused = world.Paused();
    backend->SetPaused(paused, now);
}

// Both ends of the frame, so a pause set from a callback takes hold before
// the next frame starts.
void AudioSystem::BeginFrame(World& world) { SyncPause(world); }
void AudioSystem::EndFrame(World& world) { SyncPause(world); }

}  // namespace engine
