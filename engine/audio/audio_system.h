#pragma once
// Sound for a world: the device (or its silent stand-in), the clip cache,
// the channels, the music and a record of everything played.
//
//   world.AddSubsystem<engine::AudioSystem>(engine::AudioOptions{.contentRoot = root});
//
// Without `silent` it opens the default device through SDL_mixer (44.1 kHz
// stereo, 1024-sample buffer) and, when there is none, logs one info line and
// goes on silently. The silent backend keeps the same state on the world
// clock, so what played, and for how long, reads the same either way.
//
// Channels: a fixed set (32 by default) shared by every source. A source's
// own clip keeps its channel across restarts; each one-shot takes a free
// channel. With all of them busy the oldest one-shot is cut to make room,
// and only when no one-shot plays at all the oldest clip of any kind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_event.h"
#include "engine/core/subsystem.h"

namespace engine {

class AudioBackend;
class AudioSource;

struct AudioOptions {
    // No device even when one is there (tests, headless runs).
    bool silent = false;
    // Relative clip paths are read from here (the content root).
    std::filesystem::path contentRoot;
    int channels = 32;
    // How many of the latest events Events() keeps.
    size_t eventLimit = 1000;
};

// A channel that is playing now, for tests and the debug overlay.
struct AudioVoiceInfo {
    int channel = -1;
    std::string source;
    std::string clip;
    float volume = 0;  // as the device has it, mutes included
    bool loop = false;
    bool oneShot = false;
};

class AudioSystem final : public Subsystem {
  public:
    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool Silent() const;
    const char* BackendName() const;

    // One clip per content path, loaded on first use. A missing or broken
    // file logs one error naming it and gives a clip that plays nothing.
    std::shared_ptr<const AudioClip> LoadClip(const std::filesystem::path& path);

    // Loops a track; asking for the one already playing changes nothing, so
    // levels of the same kind keep the music going.
    void PlayMusic(const std::filesystem::path& track);
    void StopMusic();
    // Content path of the track playing, or empty.
    const std::string& CurrentMusic() const { return currentMusic; }
    void SetMusicVolume(float volume);
    float MusicVolume() const { return musicVolume; }
    void SetMusicMuted(bool muted);
    bool MusicMuted() const { return musicMuted; }
    // The player's "sound off": every source, music aside.
    void SetEffectsMuted(bool muted);
    bool EffectsMuted() const { return effectsMuted; }

    // Oldest first; the latest AudioOptions::eventLimit of them.
    const std::vector<AudioEvent>& Events() const { return events; }
    void ClearEvents() { events.clear(); }
    std::vector<AudioVoiceInfo> Voices() const;
    int ChannelCount() const { return static_cast<int>(channels.size()); }

    // The world's pause (app in the background) pauses the device too.
    void BeginFrame(World& world) override;
    void EndFrame(World& world) override;

  private:
    friend class AudioSource;

    // A claim on a channel: it stays the holder's until the channel is given
    // to someone else, which bumps the channel's ticket.
    struct Voice {
        int channel = -1;
        uint64_t ticket = 0;
    };
    struct Channel {
        uint64_t ticket = 0;  // 0: free
        uint64_t order = 0;   // when it started, for picking the oldest
        bool oneShot = false;
        bool loop = false;
        float volume = 0;  // as the source asked, before the effects mute
        std::string source;
        std::string clip;
    };

    Voice StartVoice(const AudioSource& source, const AudioClip& clip, Voice reuse, bool oneShot, bool loop,
                     float volume, double now);
    bool StopVoice(Voice voice, double now);
    bool VoicePlaying(Voice voice, double now) const;
    void SetVoiceVolume(Voice voice, float volume);
    void Record(AudioEventKind kind, std::string source, std::string clip, float volume, double now);
    int PickChannel(double now) const;
    float EffectiveVolume(float volume) const { return effectsMuted ? 0.0f : volume; }
    float EffectiveMusicVolume() const { return musicMuted ? 0.0f : musicVolume; }
    std::filesystem::path Resolve(const std::filesystem::path& path) const;
    static std::string Key(const std::filesystem::path& path);
    void SyncPause(World& world);

    AudioOptions options;
    std::unique_ptr<AudioBackend> backend;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips;
    std::unordered_map<std::string, int> musicTracks;  // -1: failed to load
    std::vector<Channel> channels;
    uint64_t nextTicket = 1;
    uint64_t nextOrder = 1;
    std::vector<AudioEvent> events;
    std::string currentMusic;
    float musicVolume = 1;
    bool musicMuted = false;
    bool effectsMuted = false;
    bool paused = false;
    double now = 0;  // latest world time seen, for calls that come without one
};

}  // namespace engine
