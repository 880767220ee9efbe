#pragma once
// The backend for machines with no sound device (CI, headless runs). It plays
// nothing but keeps every channel's state on the world clock: a clip plays
// for as long as its file says, a looped one until it is halted, and a pause
// holds the clock still for every channel.
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class SilentBackend final : public AudioBackend {
  public:
    explicit SilentBackend(int channels);

    const char* Name() const override { return "silent"; }
    bool Silent() const override { return true; }

    LoadedSound LoadClip(const std::filesystem::path& file) override;
    LoadedSound LoadMusic(const std::filesystem::path& file) override;

    std::string Start(int channel, int clip, bool loop, float volume, double now) override;
    void Halt(int channel) override;
    bool Playing(int channel, double now) const override;
    void SetVolume(int channel, float volume) override;
    float Volume(int channel) const override;

    std::string PlayMusic(int music, float volume) override;
    void StopMusic() override {}
    void SetMusicVolume(float) override {}

    void SetPaused(bool paused, double now) override;

  private:
    struct Channel {
        bool active = false;
        bool loop = false;
        double start = 0;
        double length = 0;
        float volume = 0;
    };

    bool Valid(int channel) const { return channel >= 0 && channel < static_cast<int>(channels.size()); }

    std::vector<Channel> channels;
    std::vector<double> clipLengths;
    int musicCount = 0;
    bool paused = false;
    double pausedAt = 0;
};

}  // namespace engine
