// The real device through SDL_mixer: chunks for clips (decoded once, small
// effects and short loops), streamed music for the long tracks.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// These are what is asked for; the device may open with another rate or channel count, so the
// constructor reads back the real values.
constexpr int kFrequency = 44100;
constexpr int kStereo = 2;
constexpr int kBufferSamples = 1024;

// Maps 0..1 onto SDL_mixer's 0..128, rounding to nearest: 0.3 gives 38. The clamp also matters
// because SDL_mixer takes a negative volume as a query and would change nothing.
int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
  public:
    // Needs the device to be open already, as OpenMixerBackend leaves it.
    explicit MixerBackend(int channels) : channelCount(channels) {
        int frequency = kFrequency, outChannels = kStereo;
        Uint16 format = MIX_DEFAULT_FORMAT;
        Mix_QuerySpec(&frequency, &format, &outChannels);
        // Bytes per second in the device's own format, to which loaded chunks are converted: 44100
        // Hz, stereo, 16 bits gives 44100 * 2 * 2 = 176400, so a chunk of 88200 bytes lasts 0.5 s.
        bytesPerSecond = static_cast<double>(frequency) * outChannels * (SDL_AUDIO_BITSIZE(format) / 8);
        Mix_AllocateChannels(channels);
    }

    // Playback halts before chunks and tracks are freed, and both are freed while the mixer is
    // still open. The last three calls undo what OpenMixerBackend started, in reverse order.
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
        for (Mix_Music* music : tracks) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* Name() const override { return "sdl_mixer"; }
    bool Silent() const override { return false; }

    LoadedSound LoadClip(const std::filesystem::path& file) override {
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) return {-1, 0, Mix_GetError()};
        chunks.push_back(chunk);
        return {static_cast<int>(chunks.size()) - 1, chunk->alen / bytesPerSecond, {}};
    }

    LoadedSound LoadMusic(const std::filesystem::path& file) override {
        Mix_Music* music = Mix_LoadMUS(file.string().c_str());
        if (!music) return {-1, 0, Mix_GetError()};
        tracks.push_back(music);
        double seconds = Mix_MusicDuration(music);
        // SDL_mixer reports a negative duration when it cannot tell; that becomes 0.
        return {static_cast<int>(tracks.size()) - 1, seconds > 0 ? seconds : 0, {}};
    }

    std::string Start(int channel, int clip, bool loop, float volume, double) override {
        if (!Valid(channel)) return "no such channel";
        if (clip < 0 || clip >= static_cast<int>(chunks.size())) return "no such clip";
        // Set before playing, so the clip does not begin at the level left by the channel's
        // previous one.
        Mix_Volume(channel, ToMixVolume(volume));
        if (Mix_PlayChannel(channel, chunks[static_cast<size_t>(clip)], loop ? -1 : 0) < 0)
            return Mix_GetError();
        // Playing unpauses a channel; while the app is away it must wait.
        if (paused) Mix_Pause(channel);
        return {};
    }

    void Halt(int channel) override {
        if (Valid(channel)) Mix_HaltChannel(channel);
    }

    // A paused channel still counts as playing here, so a clip held by SetPaused is not taken for
    // finished.
    bool Playing(int channel, double) const override { return Valid(channel) && Mix_Playing(channel) != 0; }

    void SetVolume(int channel, float volume) override {
        if (Valid(channel)) Mix_Volume(channel, ToMixVolume(volume));
    }

    float Volume(int channel) const override {
        // Passing -1 reads the level without changing it. The result comes in steps of 1/128: a
        // volume set to 0.3 reads back as 38/128, about 0.297.
        return Valid(channel) ? static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME : 0.0f;
    }

    std::string PlayMusic(int music, float volume) override {
        if (music < 0 || music >= static_cast<int>(tracks.size())) return "no such track";
        Mix_VolumeMusic(ToMixVolume(volume));
        if (Mix_PlayMusic(tracks[static_cast<size_t>(music)], -1) < 0) return Mix_GetError();
        if (paused) Mix_PauseMusic();
        return {};
    }

    void StopMusic() override { Mix_HaltMusic(); }
    void SetMusicVolume(float volume) override { Mix_VolumeMusic(ToMixVolume(volume)); }

    void SetPaused(bool value, double) override {
        // Remembered because pausing reaches just what is playing now; Start and PlayMusic check
        // it for sounds begun later.
        paused = value;
        if (paused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }

  private:
    bool Valid(int channel) const { return channel >= 0 && channel < channelCount; }

    int channelCount;
    double bytesPerSecond = 1;
    bool paused = false;
    // A handle is an index into these vectors. Entries are appended and stay until destruction, so
    // handles given out earlier remain valid.
    std::vector<Mix_Chunk*> chunks;
    std::vector<Mix_Music*> tracks;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerBackend(int channels, std::string& whyNot) {
    // SDL_mixer has one device per process; a second world at the same time
    // would share (and fight over) its channels.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        whyNot = "the sound device is already open for another world";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log::Warning("sound: Ogg support is missing ({}); only WAV clips will load", Mix_GetError());
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kStereo, kBufferSamples) != 0) {
        // The error text is copied before the shutdown calls, which could replace it.
        whyNot = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerBackend>(channels);
}

}  // namespace engine
