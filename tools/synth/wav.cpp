/*
 * Turns a floating-point stereo track into 16-bit samples, stores them as a WAV file and measures
 * them. Quantize produces the Pcm that both WriteWav and Analyse read, so the measurements include
 * dither and clamping.
 */
#include "tools/synth/wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/core/random.h"

namespace synth {

// `channels` must be 1 or 2: 1 averages left and right, anything else writes two samples per
// frame.
Pcm Quantize(const Stereo& track, int channels, uint64_t ditherSeed) {
    engine::Random random(ditherSeed);
    Pcm pcm;
    pcm.channels = channels;
    pcm.samples.reserve(track.Frames() * static_cast<size_t>(channels));
    auto toInt = [&](double x) {
        double dither = random.Value() - random.Value();  // +-1 LSB, triangular
        double v = std::round(x * 32767.0 + dither);
        // Clamps before the cast, as converting an out-of-range double is undefined: 1.2 becomes
        // 32767. The range is symmetric, so -32768 never occurs.
        return static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
    };
    for (size_t i = 0; i < track.Frames(); ++i) {
        if (channels == 1) {
            pcm.samples.push_back(toInt(0.5 * (track.left[i] + track.right[i])));
        } else {
            pcm.samples.push_back(toInt(track.left[i]));
            pcm.samples.push_back(toInt(track.right[i]));
        }
    }
    return pcm;
}

namespace {

// Writes the lowest byte first whatever the host's byte order, as WAV requires: 0x12345678 goes
// out as 78 56 34 12.
void Put32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}

}  // namespace

void WriteWav(const std::string& path, const Pcm& pcm) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path + ": cannot be opened for writing");
    uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    uint16_t blockAlign = static_cast<uint16_t>(pcm.channels * 2);
    out.write("RIFF", 4);
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data header, then the samples.
    Put32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint16_t>(pcm.channels));
    Put32(out, sampleRate);
    Put32(out, sampleRate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (int16_t s : pcm.samples) Put16(out, static_cast<uint16_t>(s));
    if (!out) throw std::runtime_error(path + ": write failed");
}

Report Analyse(const Pcm& pcm) {
    Report r;
    size_t frames = pcm.Frames();
    size_t ch = static_cast<size_t>(pcm.channels);
    r.seconds = static_cast<double>(frames) / sampleRate;
    // With fewer than two frames there are no steps to rank, so only the duration is filled in.
    if (frames < 2) return r;
    int peak = 0;
    double sum = 0.0;
    std::vector<int> steps;
    steps.reserve(pcm.samples.size());
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        int v = pcm.samples[i];
        peak = std::max(peak, std::abs(v));
        sum += static_cast<double>(v) * v;
        if (std::abs(v) >= 32767) ++r.clipped;
        // Samples are interleaved, so going back `ch` entries compares a channel with itself one
        // frame earlier.
        if (i >= ch) steps.push_back(std::abs(v - pcm.samples[i - ch]));
    }
    // Keeps the worst channel. In a loop, a seam far above typicalStep stands out as a click.
    for (size_t c = 0; c < ch; ++c) {
        r.seamStep = std::max(r.seamStep, std::abs(pcm.samples[c] - pcm.samples[(frames - 1) * ch + c]));
    }
    // Always a valid index: 1000 steps give 999, 2000 give 1998. nth_element places just that
    // rank, without a full sort.
    size_t at = steps.size() * 999 / 1000;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at), steps.end());
    r.typicalStep = steps[at];
    // Silence has no logarithm and reports -200 dB; a level of 16384 gives about -6 dB.
    auto db = [](double x) { return x > 0.0 ? 20.0 * std::log10(x / 32768.0) : -200.0; };
    r.peakDb = db(peak);
    r.rmsDb = db(std::sqrt(sum / static_cast<double>(pcm.samples.size())));
    return r;
}

}  // namespace synth
