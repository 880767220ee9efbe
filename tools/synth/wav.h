#pragma once
// 16-bit PCM output and the numbers we listen-check a sound by.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/synth/signal.h"

namespace synth {

struct Pcm {
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved

    size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
};

// Triangular dither from a fixed seed: the same input always gives the same file.
Pcm Quantize(const Stereo& track, int channels, uint64_t ditherSeed);

// Throws std::runtime_error naming the path when the file cannot be written.
void WriteWav(const std::string& path, const Pcm& pcm);

struct Report {
    double seconds = 0.0;
    double peakDb = 0.0;
    double rmsDb = 0.0;
    size_t clipped = 0;   // samples at full scale
    int seamStep = 0;     // jump from the last frame back to the first
    int typicalStep = 0;  // 99.9th percentile of frame-to-frame jumps
};

Report Analyse(const Pcm& pcm);

}  // namespace synth
