/*
 * Renders notes by computing waveforms sample by sample into freshly allocated buffers. The struck
 * and plucked voices describe their tone as a table of partials and hand it to Modal; the bell,
 * bass, pad, kick and pop run their own oscillators, and the shaker, snap and sleigh bells shape
 * noise or bursts of short sines. Ramp and FadeTail bring the edges smoothly up from zero and
 * back. Voices that take a random generator advance the caller's one, so adding, dropping or
 * reordering calls changes the notes rendered after them.
 */
#include "tools/synth/voices.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

// Partials above this fold back as harsh aliases, so they are left out.
constexpr double highestPartialHz = 18000.0;

// One sine of a struck or plucked sound: `ratio` multiplies the note's own frequency, `amplitude`
// is its linear level at the first sample.
struct Partial {
    double ratio;
    double amplitude;
    double decaySeconds;  // time to fall to 1/e
};

// Stretches Value() so that 0 gives -1, 0.5 gives 0 and 1 gives 1, which centres the noise on
// zero.
double Noise(engine::Random& random) { return random.Value() * 2.0 - 1.0; }

// Raised-cosine ramp from 0 to 1 over `frames`: an instant start clicks.
double Ramp(size_t i, size_t frames) {
    // Also catches a ramp of zero frames, so the division below never sees a zero.
    if (i >= frames) return 1.0;
    double x = static_cast<double>(i) / static_cast<double>(frames);
    return 0.5 - 0.5 * std::cos(pi * x);
}

// Ends every sound exactly at zero, however long its partials were set to ring.
void FadeTail(Mono& sound, double seconds) {
    // A sound shorter than the fade is faded over its whole length; without the limit the index
    // below would wrap around.
    size_t frames = std::min(sound.size(), SecondsToFrames(seconds));
    for (size_t i = 0; i < frames; ++i) {
        // Counts back from the end: the last sample is multiplied by Ramp(0), exactly 0, and
        // earlier ones by rising gains.
        sound[sound.size() - 1 - i] *= static_cast<float>(Ramp(i, frames));
    }
}

// Adds up the partials as sines starting at phase zero, then shapes both edges. The sum is not
// normalised, so the amplitudes in the table decide the peak.
Mono Modal(double hz, const Partial* partials, size_t count, double seconds, double attackSeconds) {
    Mono out(SecondsToFrames(seconds), 0.0f);
    size_t attack = SecondsToFrames(attackSeconds);
    for (size_t p = 0; p < count; ++p) {
        double f = hz * partials[p].ratio;
        // Skips rather than stops, so a table need not be sorted. A glockenspiel note at 2100 Hz
        // loses its 8.933 partial (about 18760 Hz) and keeps the 5.404 one.
        if (f > highestPartialHz) continue;
        double step = 2.0 * pi * f / sampleRate;
        // The loss per frame: multiplied in decaySeconds * sampleRate times it gives 1/e, which
        // spares an exp() for every sample.
        double decay = std::exp(-1.0 / (partials[p].decaySeconds * sampleRate));
        double level = partials[p].amplitude;
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += static_cast<float>(level * std::sin(step * static_cast<double>(i)));
            level *= decay;
        }
    }
    for (size_t i = 0; i < attack && i < out.size(); ++i) out[i] *= static_cast<float>(Ramp(i, attack));
    FadeTail(out, 0.02);
    return out;
}

// Two-pole band-pass (the usual cookbook form, constant peak gain).
class BandPass {
  public:
    // The coefficients are divided by a0 once here. The middle input coefficient of this form is
    // zero, so there is no b1; b0 and b2 cancel, so a constant input dies away. A larger q narrows
    // the band.
    BandPass(double hz, double q) {
        double w = 2.0 * pi * hz / sampleRate;
        double alpha = std::sin(w) / (2.0 * q);
        double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double Run(double x) {
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must be moved on before the newer ones overwrite them. This history
        // survives between calls, so each noise stream needs its own filter.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

  private:
    double b0, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

class OnePoleLowPass {
  public:
    // k is the share of the remaining distance to the input that each Run covers; for a positive
    // hz it lies between 0 and 1, so the state never overshoots.
    explicit OnePoleLowPass(double hz) : k(1.0 - std::exp(-2.0 * pi * hz / sampleRate)) {}
    double Run(double x) { return state += k * (x - state); }

  private:
    double k;
    double state = 0.0;
};

}  // namespace

// Velocity counts twice for the overtones and the mallet noise, once in their own level and once
// over the whole note, so soft notes come out darker as well as quieter.
Mono Marimba(double hz, float velocity, engine::Random& random) {
    // Marimba bars are tuned so the first overtone sits two octaves up; the
    // third mode is left a little flat of ten, as real bars are.
    double body = 0.55 * std::clamp(std::pow(523.0 / hz, 0.5), 0.6, 1.6);
    const Partial partials[] = {
        {1.0, 1.0, body},
        {3.98, 0.22 * velocity, 0.10},
        {9.3, 0.06 * velocity, 0.035},
    };
    // Five decay times leave the fundamental at e^-5, under one percent, before the tail is faded.
    // `body` is 0.55 s at 523 Hz and about 0.78 s an octave lower.
    Mono out = Modal(hz, partials, 3, body * 5.0, 0.0015);
    // Soft mallet: a few milliseconds of muffled noise.
    OnePoleLowPass thump(1800.0);
    size_t frames = SecondsToFrames(0.012);
    // The burst falls with a 3 ms time constant, so after its 12 ms it is down to about 2 percent
    // and can stop without a fade.
    for (size_t i = 0; i < frames && i < out.size(); ++i) {
        double env = std::exp(-static_cast<double>(i) / (0.003 * sampleRate)) * Ramp(i, 40);
        out[i] += static_cast<float>(0.35 * velocity * env * thump.Run(Noise(random)));
    }
    for (auto& v : out) v *= velocity;
    return out;
}

// Uses no random numbers, so equal arguments give equal samples. Higher notes ring shorter: 1.3 s
// at 1000 Hz, about 0.99 s at 2000 Hz.
Mono Glockenspiel(double hz, float velocity) {
    // A free steel bar: its overtones are inharmonic (2.76, 5.40, 8.93).
    double ring = 1.3 * std::clamp(std::pow(1000.0 / hz, 0.4), 0.5, 1.6);
    const Partial partials[] = {
        {1.0, 1.0, ring},
        {2.756, 0.22 * velocity, ring * 0.3},
        {5.404, 0.10 * velocity, ring * 0.12},
        {8.933, 0.04 * velocity, ring * 0.06},
    };
    Mono out = Modal(hz, partials, 4, ring * 4.5, 0.001);
    for (auto& v : out) v *= velocity;
    return out;
}

Mono Pluck(double hz, float velocity, double seconds) {
    // Picked near the bridge: every harmonic present, the upper ones dying first.
    Partial partials[12];
    double ring = 0.9 * std::clamp(std::pow(220.0 / hz, 0.3), 0.5, 1.5);
    // Becomes part of the roll-off exponent: full velocity gives n^-1.2, velocity near 0 gives
    // n^-1.65, so the fourth harmonic's factor drops from about 0.19 to 0.10.
    double brightness = 0.55 + 0.45 * velocity;
    for (int n = 1; n <= 12; ++n) {
        // A string plucked at 18 percent of its length hardly excites harmonics with a node near
        // that point: the 11th gets only about 0.06.
        double position = std::abs(std::sin(n * pi * 0.18));
        partials[n - 1] = {static_cast<double>(n), position / std::pow(n, 2.2 - brightness),
                           ring / (1.0 + 0.45 * (n - 1))};
    }
    // `ring` is at least 0.45 s, so the extra two rings leave room for the whole 0.12 s damping
    // after the note ends.
    Mono out = Modal(hz, partials, 12, std::max(seconds, 0.1) + ring * 2.0, 0.001);
    // Damp the string when the note ends, as a player's hand would.
    size_t hold = SecondsToFrames(seconds);
    size_t damp = SecondsToFrames(0.12);
    for (size_t i = hold; i < out.size(); ++i) {
        size_t since = i - hold;
        out[i] *= since < damp ? static_cast<float>(1.0 - Ramp(since, damp)) : 0.0f;
    }
    // The sum's height varies with pitch and velocity, so the finished note is scaled to peak at
    // `velocity`. A silent buffer is left alone to avoid dividing by zero.
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    if (peak > 0.0f) {
        for (auto& v : out) v *= velocity / peak;
    }
    return out;
}

// One sine bends the phase of another. At 440 Hz the first sidebands fall at 1056 Hz and, folded
// back from below zero, 176 Hz, neither of them a harmonic.
Mono Bell(double hz, float velocity) {
    constexpr double ratio = 1.4;  // modulator : carrier, the classic bell ratio
    double seconds = 3.0;
    Mono out(SecondsToFrames(seconds), 0.0f);
    double carrierStep = 2.0 * pi * hz / sampleRate;
    double modulatorStep = carrierStep * ratio;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        // Sets how strong the sidebands are: 2.6 at full velocity, about 0.96 half a second later.
        // Harder strikes therefore start brighter, not just louder.
        double index = 2.6 * velocity * std::exp(-t / 0.5);
        double env = std::exp(-t / 1.1) * Ramp(i, 60);
        double x = static_cast<double>(i);
        out[i] = static_cast<float>(velocity * env *
                                    std::sin(carrierStep * x + index * std::sin(modulatorStep * x)));
    }
    // After three seconds the envelope is still at about 6.5 percent, so cutting it off here would
    // click.
    FadeTail(out, 0.05);
    return out;
}

Mono Bass(double hz, float velocity, double seconds) {
    double release = 0.06;
    Mono out(SecondsToFrames(seconds + release), 0.0f);
    double step = 2.0 * pi * hz / sampleRate;
    size_t hold = SecondsToFrames(seconds);
    size_t releaseFrames = out.size() - hold;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double x = step * static_cast<double>(i);
        // The overtones die within a fraction of a second, so a held note settles to the bare
        // fundamental.
        double tone = std::sin(x) + 0.30 * std::sin(2.0 * x) * std::exp(-t / 0.25) +
                      0.10 * std::sin(3.0 * x) * std::exp(-t / 0.12);
        // Falls from full level towards a plateau of 0.55 rather than to silence, so the note
        // holds until its release.
        double env = Ramp(i, SecondsToFrames(0.006)) * (0.55 + 0.45 * std::exp(-t / 0.18));
        if (i >= hold) env *= 1.0 - Ramp(i - hold, releaseFrames);
        out[i] = static_cast<float>(velocity * 0.8 * env * tone);
    }
    return out;
}

Stereo Pad(double hz, float velocity, double seconds, engine::Random& random) {
    double attack = 0.35, release = 0.9;
    Stereo out(SecondsToFrames(seconds + release));
    size_t attackFrames = SecondsToFrames(attack);
    size_t hold = SecondsToFrames(seconds);
    size_t releaseFrames = out.Frames() - hold;
    // Two voices a few cents apart beat slowly against each other: the
    // movement that makes a pad feel alive rather than an organ tone.
    const double detuneCents[2] = {-6.0, 6.0};
    // At 440 Hz the left channel gets about 438.5 Hz and the right 441.5 Hz, so they drift past
    // each other some three times a second.
    for (int voice = 0; voice < 2; ++voice) {
        auto& channel = voice == 0 ? out.left : out.right;
        double f = hz * std::pow(2.0, detuneCents[voice] / 1200.0);
        for (int n = 1; n <= 7; ++n) {
            // Harmonics rise with n, so the first one too high ends the loop. Very high notes thus
            // also draw fewer random phases.
            if (f * n > highestPartialHz) break;
            double amplitude = 0.5 / std::pow(n, 1.8);
            double step = 2.0 * pi * f * n / sampleRate;
            // Random starting phases keep the harmonics from lining up into one sharp peak.
            double phase = random.Value() * 2.0 * pi;
            for (size_t i = 0; i < channel.size(); ++i) {
                channel[i] += static_cast<float>(amplitude * std::sin(phase + step * static_cast<double>(i)));
            }
        }
    }
    for (size_t i = 0; i < out.Frames(); ++i) {
        double env = Ramp(i, attackFrames);
        // The release multiplies the attack instead of replacing it, so a note shorter than 0.35 s
        // turns downwards without a jump.
        if (i >= hold) env *= 1.0 - Ramp(i - hold, releaseFrames);
        float g = static_cast<float>(env * velocity);
        out.left[i] *= g;
        out.right[i] *= g;
    }
    return out;
}

Mono Kick(float velocity) {
    Mono out(SecondsToFrames(0.4), 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double hz = 50.0 + 75.0 * std::exp(-t / 0.025);
        // The pitch glides from 125 Hz down to 50 Hz, so phase is accumulated step by step;
        // multiplying time by the current pitch would bend the glide.
        phase += 2.0 * pi * hz / sampleRate;
        double env = Ramp(i, 90) * std::exp(-t / 0.11);
        out[i] = static_cast<float>(velocity * env * std::sin(phase));
    }
    FadeTail(out, 0.03);
    return out;
}

Mono Shaker(float velocity, engine::Random& random) {
    Mono out(SecondsToFrames(0.12), 0.0f);
    BandPass band(7500.0, 0.9);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double env = Ramp(i, SecondsToFrames(0.004)) * std::exp(-t / 0.022);
        out[i] = static_cast<float>(velocity * 1.6 * env * band.Run(Noise(random)));
    }
    FadeTail(out, 0.01);
    return out;
}

Mono Snap(float velocity, engine::Random& random) {
    Mono out(SecondsToFrames(0.15), 0.0f);
    BandPass body(1900.0, 2.5);
    BandPass air(4200.0, 1.2);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        // One draw feeds both filters, so they colour the same noise and a frame costs a single
        // random number.
        double n = Noise(random);
        double env = Ramp(i, 30) * std::exp(-t / 0.018);
        out[i] = static_cast<float>(velocity * env * (2.2 * body.Run(n) + 0.8 * air.Run(n)));
    }
    FadeTail(out, 0.01);
    return out;
}

Mono SleighBells(float velocity, engine::Random& random) {
    Mono out(SecondsToFrames(0.22), 0.0f);
    // Each little bell rings a few high inharmonic modes for a few milliseconds;
    // a shake sets dozens of them off, crowded at the start.
    const double modes[] = {3100.0, 4350.0, 5600.0, 7100.0, 8300.0};
    int jingles = 26;
    for (int j = 0; j < jingles; ++j) {
        double u = random.Value();
        // Squaring crowds the starts: u = 0.5 begins at 15 ms rather than 30. The same u lowers
        // the level below, down to 0.4 of it for the latest jingles.
        double start = 0.06 * u * u;
        double tune = 1.0 + (random.Value() - 0.5) * 0.08;
        double decay = 0.008 + 0.01 * random.Value();
        double level = (0.4 + 0.6 * random.Value()) * (1.0 - 0.6 * u);
        size_t from = SecondsToFrames(start);
        // Seven decays reach about 0.1 percent, so each ring can simply stop.
        size_t frames = SecondsToFrames(decay * 7.0);
        for (int m = 0; m < 5; ++m) {
            // Leaves out modes at random so that jingles differ. A skipped mode draws no phase, so
            // this threshold also shifts the random numbers that follow.
            if (random.Value() < 0.4) continue;
            double step = 2.0 * pi * modes[m] * tune / sampleRate;
            double phase = random.Value() * 2.0 * pi;
            for (size_t i = 0; i < frames && from + i < out.size(); ++i) {
                double t = static_cast<double>(i) / sampleRate;
                out[from + i] += static_cast<float>(level * 0.25 * std::exp(-t / decay) * Ramp(i, 12) *
                                                    std::sin(phase + step * static_cast<double>(i)));
            }
        }
    }
    // The rattle of the strap under the bells.
    BandPass hiss(9000.0, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        out[i] += static_cast<float>(0.35 * std::exp(-t / 0.03) * Ramp(i, 60) * hiss.Run(Noise(random)));
    }
    // Applied once over jingles and hiss together, so velocity changes loudness but not tone.
    for (auto& v : out) v *= velocity;
    FadeTail(out, 0.03);
    return out;
}

Mono Pop() {
    Mono out(SecondsToFrames(0.095), 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        // The pitch drops fast, which the ear hears as a bubble or a cork.
        double hz = 420.0 + 650.0 * std::exp(-t / 0.010);
        phase += 2.0 * pi * hz / sampleRate;
        double env = Ramp(i, SecondsToFrames(0.0015)) * std::exp(-t / 0.017);
        // The overtone doubles the accumulated phase, so it stays an exact octave above throughout
        // the drop from 1070 Hz towards 420 Hz.
        out[i] = static_cast<float>(env * (std::sin(phase) + 0.18 * std::sin(2.0 * phase)));
    }
    FadeTail(out, 0.02);
    return out;
}

}  // namespace synth
