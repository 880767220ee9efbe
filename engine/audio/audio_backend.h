#pragma once
// What the audio system needs from a sound device. Two kinds exist: SDL_mixer
// on a real (or SDL "dummy") device, and a silent one that keeps the same
// state on the world clock for machines with no device. Channels are picked
// by the audio system; backends only carry out what they are told.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct LoadedSound {
    int handle = -1;
    double seconds = 0;
    std::string error;  // set when handle < 0
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;
    virtual bool Silent() const = 0;

    virtual LoadedSound LoadClip(const std::filesystem::path& file) = 0;
    virtual LoadedSound LoadMusic(const std::filesystem::path& file) = 0;

    // Starts a clip on a channel, replacing whatever played there. Returns
    // an error text, empty on success.
    virtual std::string Start(int channel, int clip, bool loop, float volume, double now) = 0;
    virtual void Halt(int channel) = 0;
    virtual bool Playing(int channel, double now) const = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual float Volume(int channel) const = 0;

    virtual std::string PlayMusic(int music, float volume) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;

    virtual void SetPaused(bool paused, double now) = 0;
};

std::unique_ptr<AudioBackend> MakeSilentBackend(int channels);
// Opens the device through SDL_mixer; on failure returns null and says why.
std::unique_ptr<AudioBackend> OpenMixerBackend(int channels, std::string& whyNot);

}  // namespace engine
