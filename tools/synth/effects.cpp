#include "tools/synth/effects.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

namespace synth {
namespace {

// Runs `process` over three copies of a loop and keeps the middle one: the
// first copy fills every delay line with the loop's own tail, the last gives
// look-ahead stages something to look at past the loop's end.
Stereo RunLooped(const Stereo& input, bool looped, const std::function<Stereo(const Stereo&)>& process) {
    if (!looped) return process(input);
    size_t frames = input.Frames();
    Stereo tripled(frames * 3);
    for (size_t copy = 0; copy < 3; ++copy) {
        std::copy(input.left.begin(), input.left.end(), tripled.left.begin() + copy * frames);
        std::copy(input.right.begin(), input.right.end(), tripled.right.begin() + copy * frames);
    }
    Stereo processed = process(tripled);
    Stereo middle(frames);
    std::copy(processed.left.begin() + frames, processed.left.begin() + 2 * frames, middle.left.begin());
    std::copy(processed.right.begin() + frames, processed.right.begin() + 2 * frames, middle.right.begin());
    return middle;
}

class Comb {
  public:
    explicit Comb(size_t length) : buffer(length, 0.0f) {}
    float Run(float x, float feedback, float damping) {
        float out = buffer[index];
        store = out * (1.0f - damping) + store * damping;
        buffer[index] = x + store * feedback;
        index = (index + 1) % buffer.size();
        return out;
    }

  private:
    std::vector<float> buffer;
    size_t index = 0;
    float store = 0.0f;
};

class AllPass {
  public:
    explicit AllPass(size_t length) : buffer(length, 0.0f) {}
    float Run(float x) {
        float delayed = buffer[index];
        buffer[index] = x + delayed * 0.5f;
        index = (index + 1) % buffer.size();
        return delayed - x;
    }

  private:
    std::vector<float> buffer;
    size_t index = 0;
};

// Mutually prime delay lengths (in samples at 44.1 kHz) so the combs' echoes
// never line up into a metallic ring; the right side is offset to decorrelate.
constexpr size_t combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr size_t allPassLengths[] = {556, 441, 341, 225};
constexpr size_t stereoSpread = 23;

Stereo RunReverb(const Stereo& input, const RoomSettings& room) {
    std::vector<Comb> combsLeft, combsRight;
    std::vector<AllPass> passesLeft, passesRight;
    for (size_t n : combLengths) {
        combsLeft.emplace_back(n);
        combsRight.emplace_back(n + stereoSpread);
    }
    for (size_t n : allPassLengths) {
        passesLeft.emplace_back(n);
        passesRight.emplace_back(n + stereoSpread);
    }
    float feedback = 0.7f + 0.28f * room.size;
    float damping = 0.4f * room.damping;
    float sameSide = 0.5f + room.width / 2.0f, crossSide = (1.0f - room.width) / 2.0f;
    Stereo out(input.Frames());
    for (size_t i = 0; i < input.Frames(); ++i) {
        // Summed to mono on the way in, as a room hears one source.
        float x = (input.left[i] + input.right[i]) * 0.015f;
        float left = 0.0f, right = 0.0f;
        for (auto& c : combsLeft) left += c.Run(x, feedback, damping);
        for (auto& c : combsRight) right += c.Run(x, feedback, damping);
        for (auto& a : passesLeft) left = a.Run(left);
        for (auto& a : passesRight) right = a.Run(right);
        out.left[i] = left * sameSide + right * crossSide;
        out.right[i] = right * sameSide + left * crossSide;
    }
    return out;
}

Stereo RunEcho(const Stereo& input, double delaySeconds, float feedback) {
    size_t delay = std::max<size_t>(1, SecondsToFrames(delaySeconds));
    std::vector<float> lineLeft(delay, 0.0f), lineRight(delay, 0.0f);
    size_t index = 0;
    float toneLeft = 0.0f, toneRight = 0.0f;
    const float darken = 0.35f;
    Stereo out(input.Frames());
    for (size_t i = 0; i < input.Frames(); ++i) {
        float fromLeft = lineLeft[index], fromRight = lineRight[index];
        toneLeft += darken * (fromLeft - toneLeft);
        toneRight += darken * (fromRight - toneRight);
        out.left[i] = toneLeft;
        out.right[i] = toneRight;
        // Each side feeds the other: the repeats walk across the stereo field.
        lineLeft[index] = input.left[i] * 0.5f + input.right[i] * 0.5f + toneRight * feedback;
        lineRight[index] = toneLeft * feedback;
        index = (index + 1) % delay;
    }
    return out;
}

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

double Rms(const Stereo& track) {
    double sum = 0.0;
    for (size_t i = 0; i < track.Frames(); ++i) {
        sum += static_cast<double>(track.left[i]) * track.left[i] +
               static_cast<double>(track.right[i]) * track.right[i];
    }
    return track.Frames() == 0 ? 0.0 : std::sqrt(sum / (2.0 * static_cast<double>(track.Frames())));
}

Stereo RunLimiter(const Stereo& input, float ceiling) {
    size_t n = input.Frames();
    size_t lookAhead = SecondsToFrames(0.003);
    // Gain each frame would need on its own.
    std::vector<float> wanted(n);
    for (size_t i = 0; i < n; ++i) {
        float peak = std::max(std::abs(input.left[i]), std::abs(input.right[i]));
        wanted[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    // Lowest of those within the look-ahead window, by a sliding minimum.
    std::vector<float> ahead(n);
    std::deque<size_t> window;
    for (size_t i = n; i-- > 0;) {
        while (!window.empty() && wanted[window.back()] >= wanted[i]) window.pop_back();
        window.push_back(i);
        while (window.front() > i + lookAhead) window.pop_front();
        ahead[i] = wanted[window.front()];
    }
    // Averaging over the window turns each gain step into a ramp that is
    // already at its floor when the peak arrives; the release is slow so the
    // gain does not pump audibly.
    double releaseStep = 1.0 - std::exp(-1.0 / (0.12 * sampleRate));
    double sum = 0.0;
    double gain = 1.0;
    Stereo out(n);
    for (size_t i = 0; i < n; ++i) {
        sum += ahead[i];
        if (i >= lookAhead) sum -= ahead[i - lookAhead];
        double smoothed = sum / static_cast<double>(std::min(i + 1, lookAhead));
        gain = std::min(smoothed, gain + (1.0 - gain) * releaseStep);
        out.left[i] = static_cast<float>(input.left[i] * gain);
        out.right[i] = static_cast<float>(input.right[i] * gain);
    }
    return out;
}

// Whatever slips past the limiter bends smoothly into the ceiling instead of
// being cut off flat.
float SoftKnee(float x, float ceiling) {
    float knee = ceiling * 0.9f;
    float a = std::abs(x);
    if (a <= knee) return x;
    float room = ceiling - knee;
    float bent = knee + room * std::tanh((a - knee) / room);
    return x < 0.0f ? -bent : bent;
}

}  // namespace

Stereo Reverb(const Stereo& input, const RoomSettings& room, bool looped) {
    return RunLooped(input, looped, [&](const Stereo& s) { return RunReverb(s, room); });
}

Stereo PingPongEcho(const Stereo& input, double delaySeconds, float feedback, bool looped) {
    return RunLooped(input, looped, [&](const Stereo& s) { return RunEcho(s, delaySeconds, feedback); });
}

void Master(Stereo& track, double rmsDb, double ceilingDb, bool looped) {
    double rms = Rms(track);
    if (rms <= 0.0) return;
    float gain = static_cast<float>(DbToGain(rmsDb) / rms);
    for (size_t i = 0; i < track.Frames(); ++i) {
        track.left[i] *= gain;
        track.right[i] *= gain;
    }
    float ceiling = static_cast<float>(DbToGain(ceilingDb));
    // The limiter aims a little under the ceiling so the knee rarely acts.
    track = RunLooped(track, looped, [&](const Stereo& s) { return RunLimiter(s, ceiling * 0.97f); });
    for (size_t i = 0; i < track.Frames(); ++i) {
        track.left[i] = SoftKnee(track.left[i], ceiling);
        track.right[i] = SoftKnee(track.right[i], ceiling);
    }
}

}  // namespace synth
