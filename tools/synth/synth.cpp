// rubout_synth: renders the game's music and sound effects from their scores.
//
//   rubout_synth OUT_DIR [NAME...]
//
// Writes OUT_DIR/NAME.wav for each sound (all five when no name is given) and
// prints what we would otherwise check by ear: length, peak and loudness, and
// for music the size of the jump where the loop wraps. A sound that clips or
// whose loop point would click is not written, and the exit status is 1.
// make_sounds.sh beside this file turns the music into the shipped Ogg files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/synth/tracks.h"
#include "tools/synth/wav.h"

namespace {

// Below this the loop seam is lost in the dither; above the music's own
// biggest steps it would be heard as a click.
constexpr int seamFloor = 64;
constexpr double highestPeakDb = -0.5;

// One dither seed per sound, from its name by FNV-1a rather than std::hash,
// whose values differ between standard libraries: renders must repeat byte
// for byte on every machine.
uint64_t DitherSeed(const std::string& name) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

bool Check(const synth::Sound& sound, const synth::Report& r) {
    bool ok = true;
    if (r.clipped > 0 || r.peakDb > highestPeakDb) {
        std::fprintf(stderr, "%s: peak %.2f dBFS with %zu samples at full scale\n", sound.name.c_str(),
                     r.peakDb, r.clipped);
        ok = false;
    }
    if (sound.looped && r.seamStep > std::max(r.typicalStep, seamFloor)) {
        std::fprintf(stderr, "%s: loop seam jumps %d, more than the music's own steps (%d)\n",
                     sound.name.c_str(), r.seamStep, r.typicalStep);
        ok = false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [NAME...]\n", argv[0]);
        return 2;
    }
    std::string outDir = argv[1];
    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty()) names = synth::SoundNames();

    bool allOk = true;
    std::printf("%-16s %8s %5s %9s %9s %6s %8s\n", "sound", "seconds", "ch", "peak dB", "rms dB", "seam",
                "steps");
    for (const auto& name : names) {
        try {
            synth::Sound sound = synth::Render(name);
            synth::Pcm pcm = synth::Quantize(sound.audio, sound.channels, DitherSeed(name));
            synth::Report r = synth::Analyse(pcm);
            std::printf("%-16s %8.3f %5d %9.2f %9.2f %6d %8d\n", name.c_str(), r.seconds, sound.channels,
                        r.peakDb, r.rmsDb, sound.looped ? r.seamStep : 0, r.typicalStep);
            if (!Check(sound, r)) {
                allOk = false;
                continue;
            }
            synth::WriteWav(outDir + "/" + name + ".wav", pcm);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
            allOk = false;
        }
    }
    return allOk ? 0 : 1;
}
