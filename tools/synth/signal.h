#pragma once
// Buffers and the mixing desk every sound is built on. A looped desk wraps
// whatever runs past its end back to the start, so a note held over the last
// bar line rings into the first bar and the track loops without a seam.
#include <cstddef>
#include <optional>
#include <vector>

namespace synth {

constexpr int sampleRate = 44100;
constexpr double pi = 3.14159265358979323846;

using Mono = std::vector<float>;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;

    explicit Stereo(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t Frames() const { return left.size(); }
    void Resize(size_t frames) {
        left.resize(frames, 0.0f);
        right.resize(frames, 0.0f);
    }
    void AddScaled(const Stereo& other, float gain);
};

double MidiToHz(double midi);
size_t SecondsToFrames(double seconds);

// Where a note goes: straight to the speakers and, scaled, to the shared
// reverb and echo so all instruments sit in one room.
struct Send {
    float gain = 1.0f;
    float pan = 0.0f;  // -1 left .. +1 right
    float reverb = 0.0f;
    float echo = 0.0f;
};

class Desk {
  public:
    // A looped desk has a fixed length and wraps notes (even ones nudged before
    // its start); an open one grows to fit its last note.
    Desk(size_t frames, bool looped) : dry(frames), reverbBus(frames), echoBus(frames), looped(looped) {}

    void Add(double seconds, const Mono& sound, const Send& send);
    void Add(double seconds, const Stereo& sound, const Send& send);

    // Cuts or pads an open desk to a sound's final length.
    void Resize(size_t frames) {
        dry.Resize(frames);
        reverbBus.Resize(frames);
        echoBus.Resize(frames);
    }
    bool Looped() const { return looped; }
    size_t Frames() const { return dry.Frames(); }

    Stereo dry;
    Stereo reverbBus;
    Stereo echoBus;

  private:
    void Place(long long at, float left, float right, const Send& send);
    std::optional<size_t> Slot(long long frame);

    bool looped;
};

}  // namespace synth
