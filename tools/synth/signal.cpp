/*
 * Mixes sounds into a desk's three equally long buses: dry, reverb and echo. Both Add overloads
 * turn pan into side gains and a start time into a frame, then pass each sample to Place, which
 * asks Slot for its index. Samples are added to what is already there, so sounds may overlap
 * freely.
 */
#include "tools/synth/signal.h"

#include <cmath>
#include <optional>

namespace synth {

void Stereo::AddScaled(const Stereo& other, float gain) {
    if (other.Frames() > Frames()) Resize(other.Frames());
    for (size_t i = 0; i < other.Frames(); ++i) {
        left[i] += other.left[i] * gain;
        right[i] += other.right[i] * gain;
    }
}

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

size_t SecondsToFrames(double seconds) { return static_cast<size_t>(std::llround(seconds * sampleRate)); }

std::optional<size_t> Desk::Slot(long long frame) {
    if (looped) {
        long long n = static_cast<long long>(dry.Frames());
        // In a loop of 100 frames, -1 becomes -1 + 100 = 99. The length is the divisor, so a
        // looped desk needs at least one frame.
        return static_cast<size_t>((frame % n + n) % n);
    }
    if (frame < 0) return std::nullopt;  // an open sound has nothing before its start
    size_t at = static_cast<size_t>(frame);
    // The buses grow together because Place uses one index for all of them.
    if (at >= dry.Frames()) {
        dry.Resize(at + 1);
        reverbBus.Resize(at + 1);
        echoBus.Resize(at + 1);
    }
    return at;
}

void Desk::Place(long long at, float left, float right, const Send& send) {
    auto slot = Slot(at);
    if (!slot) return;
    size_t i = *slot;
    dry.left[i] += left;
    dry.right[i] += right;
    // The sends take the level after gain and pan, so a quieter sound also excites the room less.
    reverbBus.left[i] += left * send.reverb;
    reverbBus.right[i] += right * send.reverb;
    echoBus.left[i] += left * send.echo;
    echoBus.right[i] += right * send.echo;
}

// Equal-power panning keeps a sound as loud in the middle as at the sides.
static void PanGains(float pan, float& left, float& right) {
    // Pan -1 gives angle 0, left 1 and right 0; pan 0 gives pi / 4, about 0.707 on each side.
    double angle = (static_cast<double>(pan) + 1.0) * pi / 4.0;
    left = static_cast<float>(std::cos(angle));
    right = static_cast<float>(std::sin(angle));
}

void Desk::Add(double seconds, const Mono& sound, const Send& send) {
    float panLeft, panRight;
    PanGains(send.pan, panLeft, panRight);
    long long start = std::llround(seconds * sampleRate);
    for (size_t i = 0; i < sound.size(); ++i) {
        float v = sound[i] * send.gain;
        Place(start + static_cast<long long>(i), v * panLeft, v * panRight, send);
    }
}

// At centre pan the tilt is 0.707 * 1.414 = 1, so both sides keep their level; hard left gives
// 1.414 and 0.
void Desk::Add(double seconds, const Stereo& sound, const Send& send) {
    float panLeft, panRight;
    PanGains(send.pan, panLeft, panRight);
    // Keep the sound's own width: pan only tilts the balance.
    float tiltLeft = panLeft * std::sqrt(2.0f), tiltRight = panRight * std::sqrt(2.0f);
    long long start = std::llround(seconds * sampleRate);
    for (size_t i = 0; i < sound.Frames(); ++i) {
        Place(start + static_cast<long long>(i), sound.left[i] * send.gain * tiltLeft,
              sound.right[i] * send.gain * tiltRight, send);
    }
}

}  // namespace synth
