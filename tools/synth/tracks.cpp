/*
 * Builds each finished sound from its score. A builder makes a desk, lays voices on it at times
 * worked out from beats or given in seconds, runs the buses through FinishMix and sets the level
 * with Master. The music uses looped desks of a fixed length, so late notes wrap to the start; the
 * short effects use open desks, which are set to their final length before mixing and faded before
 * mastering. Random generators are seeded inside each builder, so its draws do not depend on which
 * sounds were rendered earlier.
 */
#include "tools/synth/tracks.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/random.h"
#include "tools/synth/effects.h"
#include "tools/synth/score.h"
#include "tools/synth/voices.h"

namespace synth {
namespace {

// A player is never exactly on the grid; a few milliseconds and a little
// velocity variation take the machine edge off. Seeded, so every render matches.
struct Feel {
    // Nudge and Vary draw from this one generator, so adding or removing a note changes the timing
    // and velocity of those after it.
    engine::Random random;
    double timingSeconds;
    float velocitySpread;

    // Maps a draw of 0.75 with a spread of 0.004 s to 0.25 * 2 * 0.004 = 0.002 s late; draws under
    // 0.5 play early. An early first note lands before frame 0, which a looped desk wraps to its
    // end.
    double Nudge() { return (random.Value() - 0.5) * 2.0 * timingSeconds; }
    float Vary(float velocity) {
        float v = velocity + static_cast<float>(random.Value() - 0.5) * 2.0f * velocitySpread;
        // The floor keeps a soft note from vanishing or turning negative, the cap keeps an
        // accented one from passing full velocity.
        return std::clamp(v, 0.05f, 1.0f);
    }
};

struct Tempo {
    double bpm;
    int bars;

    double Beat() const { return 60.0 / bpm; }
    double At(double beat) const { return beat * Beat(); }
    // Counts four beats to the bar: 16 bars at 128 bpm are 64 * 0.46875 = 30 s.
    double Seconds() const { return At(bars * 4.0); }
};

// Downbeats a little stronger than the rest, as a player phrases.
float Accent(double beat) {
    // Beats are quarter notes from the start of the tune, so 5.5 is 1.5 into its bar and, being
    // off the beat, gets 0.68; beat 6 is the bar's third and gets 0.85. The 0.01 margins absorb
    // rounding.
    double inBar = std::fmod(beat, 4.0);
    if (inBar < 0.01) return 0.95f;
    if (std::abs(inBar - 2.0) < 0.01) return 0.85f;
    return std::fmod(inBar, 1.0) < 0.01 ? 0.78f : 0.68f;
}

// Everything the shared room adds, and the final level: used by all sounds so
// the music and the effects sound like one game.
Stereo FinishMix(Desk& desk, double echoSeconds, float echoFeedback, const RoomSettings& room) {
    bool looped = desk.Looped();
    // The echo has to run first, because part of it is fed into the reverb below; that way the
    // repeats sound in the same room as the notes.
    Stereo echo = PingPongEcho(desk.echoBus, echoSeconds, echoFeedback, looped);
    // Works on copies, so the desk's own buses stay as they were mixed.
    Stereo reverbIn = desk.reverbBus;
    reverbIn.AddScaled(echo, 0.4f);
    Stereo mix = desk.dry;
    mix.AddScaled(echo, 0.55f);
    mix.AddScaled(Reverb(reverbIn, room, looped), 1.0f);
    return mix;
}

// A one-shot ends in silence however long the room rings.
void FadeOut(Stereo& s, double seconds) {
    // A sound shorter than the fade is faded over its whole length. An empty one gives zero
    // frames, so the loop and its division never run.
    size_t frames = std::min(s.Frames(), SecondsToFrames(seconds));
    for (size_t i = 0; i < frames; ++i) {
        double x = static_cast<double>(i) / static_cast<double>(frames);
        // Counts back from the end: i = 0 is the last frame with gain 0, the halfway point has
        // 0.5, and the gain nears 1 where the fade begins. The cosine is flat at both ends, so the
        // fade starts without a kink.
        float g = static_cast<float>(0.5 - 0.5 * std::cos(pi * x));
        s.left[s.Frames() - 1 - i] *= g;
        s.right[s.Frames() - 1 - i] *= g;
    }
}

void AddPads(Desk& desk, const Tempo& tempo, const std::vector<Chord>& chords, float level,
             engine::Random& random) {
    // One chord fills one bar. Voicing from 55 keeps every tone within 55..66, so the pads stay in
    // one register as the chords change.
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        for (int midi : chords[bar].Voiced(55)) {
            // Held to the bar line; the release overlaps the next chord's swell.
            desk.Add(tempo.At(bar * 4.0), Pad(MidiToHz(midi), 1.0f, tempo.At(4.0) - 0.15, random),
                     {level, 0.0f, 0.45f, 0.0f});
        }
    }
}

}  // namespace

Sound MainTheme() {
    const Tempo tempo{128.0, 16};  // 30 s exactly
    const auto melody = ParseMelody({
        "E5 - G5 - A5 G5 E5 -",
        "C5 - D5 E5 - - . .",
        "F5 - A5 - C6 A5 F5 -",
        "G5 - - - D5 E5 F5 D5",
        "E5 - G5 - A5 G5 E5 -",
        "C6 - B5 A5 G5 - E5 -",
        "F5 A5 C6 A5 G5 F5 E5 D5",
        "D5 - G5 - - - . .",
        "A5 - - C6 A5 - G5 F5",
        "G5 - - B5 G5 - F5 E5",
        "E5 - G5 B5 - A5 G5 E5",
        "A5 - - - C6 - B5 A5",
        "F5 - A5 - D6 - C6 A5",
        "B5 - D6 - G5 - F5 D5",
        "E5 - G5 C6 - G5 E5 C5",
        "D5 - - - G4 - B4 D5",
    });
    // One chord per bar. The loops below index this list up to tempo.bars without a check, so it
    // must not be shorter than the bar count.
    const auto chords =
        ParseChords({"C", "Am", "F", "G", "C", "Am", "F", "G", "F", "G", "Em", "Am", "Dm", "G", "C", "G"});
    // The length is fixed here from the tempo, so the melody needs as many bars as the tempo
    // states; extra ones would wrap onto the start.
    Desk desk(SecondsToFrames(tempo.Seconds()), true);
    Feel feel{engine::Random(0x52554230), 0.004, 0.05f};
    // Kept apart from the generator in feel, so a change in how much noise a voice draws leaves
    // the timing and velocities alone.
    engine::Random noise(0x52554231);

    // Only the start and pitch of a note reach the marimba; a held note just delays the next
    // strike.
    for (const auto& n : melody) {
        double t = tempo.At(n.beat) + feel.Nudge();
        desk.Add(t, Marimba(MidiToHz(n.midi), feel.Vary(Accent(n.beat)), noise),
                 {0.55f, 0.12f, 0.22f, 0.22f});
    }

    // Broken chords on a soft plucked string: quarters for the first phrase,
    // eighths after, so the tune grows before it loops.
    const int pattern[8] = {0, 1, 2, 1, 3, 1, 2, 1};
    for (int bar = 0; bar < tempo.bars; ++bar) {
        int root = chords[bar].Root(48);
        int third = chords[bar].Voiced(48)[1];
        // Root, fifth, octave, and the third an octave up. For C that is 48, 55, 60, 64. For Am
        // the root is 57 and its third wraps down to 48, so the last tone is 60, still above the
        // root.
        const int tones[4] = {root, root + 7, root + 12, third + 12};
        // With a step of 2 only slots 0, 2, 4 and 6 play, which the pattern maps to root, octave,
        // high third, octave; the fifth joins once the eighths start.
        int step = bar < 4 ? 2 : 1;
        for (int slot = 0; slot < 8; slot += step) {
            double beat = bar * 4.0 + slot * 0.5;
            // The length follows the step: 0.9 of a quarter at first, 0.9 of an eighth later,
            // leaving a small gap before the next pluck.
            desk.Add(tempo.At(beat) + feel.Nudge(),
                     Pluck(MidiToHz(tones[pattern[slot]]), feel.Vary(0.55f), tempo.At(0.5 * step) * 0.9),
                     {0.30f, -0.35f, 0.3f, 0.0f});
        }
    }

    AddPads(desk, tempo, chords, 0.085f, noise);

    for (int bar = 0; bar < tempo.bars; ++bar) {
        int root = chords[bar].Root(36);
        // Root on one, fifth on three, and a short root on the last eighth that pushes into the
        // next bar. The lengths stop short of the next entry: 0 + 1.2 < 2, 2 + 0.9 < 3.5, 3.5 +
        // 0.4 < 4.
        const struct {
            double beat, beats;
            int midi;
        } line[] = {{0.0, 1.2, root}, {2.0, 0.9, root + 7}, {3.5, 0.4, root}};
        for (const auto& b : line) {
            desk.Add(tempo.At(bar * 4.0 + b.beat) + feel.Nudge(),
                     Bass(MidiToHz(b.midi), feel.Vary(0.8f), tempo.At(b.beats)), {0.42f, 0.0f, 0.05f, 0.0f});
        }
    }

    for (int bar = 0; bar < tempo.bars; ++bar) {
        for (int eighth = 0; eighth < 8; ++eighth) {
            // Drawn once per eighth and shared by kick, shaker and snap, so drums that coincide
            // move together instead of smearing apart.
            double t = tempo.At(bar * 4.0 + eighth * 0.5) + feel.Nudge();
            if (eighth == 0 || eighth == 4) desk.Add(t, Kick(feel.Vary(0.7f)), {0.5f, 0.0f, 0.02f, 0.0f});
            float shake = eighth % 2 == 1 ? 0.85f : 0.5f;
            desk.Add(t, Shaker(feel.Vary(shake), noise), {0.40f, 0.4f, 0.15f, 0.0f});
            // Snaps fall on beats two and four and enter in the fifth bar, together with the
            // plucked eighths.
            if (bar >= 4 && (eighth == 2 || eighth == 6)) {
                desk.Add(t, Snap(feel.Vary(0.7f), noise), {0.9f, -0.15f, 0.35f, 0.0f});
            }
        }
    }

    // Three quarters of a beat is about 0.352 s at this tempo, so the repeats fall between the
    // eighths but stay on the sixteenth grid.
    Stereo mix = FinishMix(desk, tempo.At(0.75), 0.3f, RoomSettings{});
    Master(mix, -19.0, -1.0, true);
    return {"music_main", true, 2, std::move(mix)};
}

Sound HolidayTheme() {
    const Tempo tempo{126.0, 16};
    const auto melody = ParseMelody({
        "D5 - G5 - B5 - A5 G5",
        "E5 - - - G5 - B5 -",
        "C6 - B5 - A5 - G5 E5",
        "F#5 - - - A5 - D5 -",
        "D5 - G5 - B5 - D6 -",
        "E6 - D6 - B5 - G5 -",
        "A5 - C6 - E6 - C6 A5",
        "D6 - - - C6 B5 A5 F#5",
        "E5 - G5 - C6 - - E6",
        "D6 - - - A5 - F#5 -",
        "B5 - D6 - F#6 - D6 B5",
        "G5 - - - E5 - B5 -",
        "C6 - E6 - G6 - E6 C6",
        "D6 - C6 - B5 - A5 -",
        "G5 - B5 D6 G6 - D6 B5",
        "A5 - - - F#5 - E5 F#5",
    });
    const auto chords =
        ParseChords({"G", "Em", "C", "D", "G", "Em", "Am", "D", "C", "D", "Bm", "Em", "C", "D", "G", "D"});
    Desk desk(SecondsToFrames(tempo.Seconds()), true);
    Feel feel{engine::Random(0x484f4c30), 0.004, 0.05f};
    engine::Random noise(0x484f4c31);

    for (const auto& n : melody) {
        double t = tempo.At(n.beat) + feel.Nudge();
        // One velocity and one start time serve both voices, so the glockenspiel and its lower
        // octave speak as a single instrument.
        float v = feel.Vary(Accent(n.beat));
        desk.Add(t, Glockenspiel(MidiToHz(n.midi), v), {0.42f, 0.15f, 0.3f, 0.2f});
        // A soft octave below gives the thin glockenspiel some body.
        desk.Add(t, Marimba(MidiToHz(n.midi - 12), v * 0.8f, noise), {0.2f, -0.1f, 0.25f, 0.0f});
    }

    // Church-bell strokes where each phrase begins.
    for (int bar = 0; bar < tempo.bars; bar += 4) {
        desk.Add(tempo.At(bar * 4.0), Bell(MidiToHz(chords[bar].Root(67)), 0.8f), {0.26f, -0.3f, 0.5f, 0.0f});
    }

    AddPads(desk, tempo, chords, 0.075f, noise);

    // Oom-pah: plucked bass on one and three, a light chord on two and four.
    for (int bar = 0; bar < tempo.bars; ++bar) {
        // The fifth below is root + 7 rather than a voiced tone, so it is always above the root: G
        // gives 43 and 50.
        int root = chords[bar].Root(40);
        desk.Add(tempo.At(bar * 4.0) + feel.Nudge(), Pluck(MidiToHz(root), feel.Vary(0.8f), tempo.At(0.9)),
                 {0.5f, 0.0f, 0.1f, 0.0f});
        desk.Add(tempo.At(bar * 4.0 + 2.0) + feel.Nudge(),
                 Pluck(MidiToHz(root + 7), feel.Vary(0.75f), tempo.At(0.9)), {0.45f, 0.0f, 0.1f, 0.0f});
        for (double beat : {1.0, 3.0}) {
            for (int midi : chords[bar].Voiced(60)) {
                // Each chord tone draws its own nudge, so the three spread by a few milliseconds
                // like a light strum. The gain is low because three tones add up.
                desk.Add(tempo.At(bar * 4.0 + beat) + feel.Nudge(),
                         Pluck(MidiToHz(midi), feel.Vary(0.45f), tempo.At(0.4)), {0.09f, -0.4f, 0.25f, 0.0f});
            }
        }
    }

    for (int bar = 0; bar < tempo.bars; ++bar) {
        for (int eighth = 0; eighth < 8; ++eighth) {
            double t = tempo.At(bar * 4.0 + eighth * 0.5) + feel.Nudge();
            // Sleigh bells ride the eighths and lean on two and four.
            float shake = (eighth == 2 || eighth == 6) ? 1.0f : (eighth % 2 == 0 ? 0.6f : 0.45f);
            desk.Add(t, SleighBells(feel.Vary(shake), noise), {0.30f, 0.45f, 0.2f, 0.0f});
            if (eighth == 0 || eighth == 4) desk.Add(t, Kick(feel.Vary(0.6f)), {0.38f, 0.0f, 0.02f, 0.0f});
        }
    }

    Stereo mix = FinishMix(desk, tempo.At(0.75), 0.28f, RoomSettings{0.82f, 0.4f, 0.9f});
    Master(mix, -19.0, -1.0, true);
    return {"music_holiday", true, 2, std::move(mix)};
}

Sound WinJingle() {
    const double seconds = 1.3;
    // An open desk grows when a voice rings past 1.3 s, so the length given here is only a start;
    // the Resize further down settles it.
    Desk desk(SecondsToFrames(seconds), false);
    engine::Random noise(0x57494e30);
    // A quick run up the major chord, then the chord rings with a sparkle on top.
    const char* run[] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 4; ++i) {
        double t = 0.065 * i;
        double hz = MidiToHz(ParsePitch(run[i]));
        float v = 0.7f + 0.08f * i;
        // The marimba moves from -0.2 to 0.19 while the glockenspiel, an octave higher, mirrors
        // it, so the two cross as the run climbs.
        desk.Add(t, Marimba(hz, v, noise), {0.6f, -0.2f + 0.13f * i, 0.25f, 0.15f});
        desk.Add(t, Glockenspiel(hz * 2.0, v * 0.6f), {0.25f, 0.2f - 0.13f * i, 0.3f, 0.1f});
    }
    // The chord enters at 0.29 s, after the last run note at 3 * 0.065 = 0.195 s, a slightly
    // longer wait that sets it apart.
    for (const char* p : {"C6", "E6", "G6"}) {
        double hz = MidiToHz(ParsePitch(p));
        desk.Add(0.29, Glockenspiel(hz, 0.85f), {0.35f, 0.0f, 0.35f, 0.15f});
        desk.Add(0.29, Marimba(hz / 2.0, 0.8f, noise), {0.35f, 0.0f, 0.3f, 0.0f});
    }
    desk.Add(0.29, Bell(MidiToHz(ParsePitch("C5")), 0.6f), {0.15f, 0.0f, 0.4f, 0.0f});
    desk.Add(0.29, Pad(MidiToHz(ParsePitch("E4")), 1.0f, 0.45, noise), {0.06f, 0.0f, 0.3f, 0.0f});
    desk.Add(0.29, Pad(MidiToHz(ParsePitch("G4")), 1.0f, 0.45, noise), {0.06f, 0.0f, 0.3f, 0.0f});
    desk.Add(0.43, Glockenspiel(MidiToHz(ParsePitch("G6")), 0.5f), {0.25f, 0.5f, 0.4f, 0.2f});
    desk.Add(0.51, Glockenspiel(MidiToHz(ParsePitch("C7")), 0.45f), {0.22f, -0.5f, 0.4f, 0.2f});
    desk.Add(0.29, Kick(0.5f), {0.25f, 0.0f, 0.0f, 0.0f});
    // Must come after the last Add, which could lengthen the desk again, and before FinishMix,
    // whose output is as long as the buses.
    desk.Resize(SecondsToFrames(seconds));

    Stereo mix = FinishMix(desk, 0.12, 0.25f, RoomSettings{0.6f, 0.5f, 0.8f});
    // Comes before Master so that the loudness is measured on the faded sound, the one that will
    // be heard.
    FadeOut(mix, 0.35);
    Master(mix, -15.0, -1.0, false);
    // The mix itself still has two sides; the 1 is the channel count handed on with it.
    return {"sfx_win", false, 1, std::move(mix)};
}

Sound HolidayWinJingle() {
    const double seconds = 1.4;
    Desk desk(SecondsToFrames(seconds), false);
    engine::Random noise(0x57494e31);
    const char* run[] = {"G5", "B5", "D6", "G6"};
    for (int i = 0; i < 4; ++i) {
        double t = 0.07 * i;
        float v = 0.7f + 0.08f * i;
        desk.Add(t, Glockenspiel(MidiToHz(ParsePitch(run[i])), v), {0.5f, -0.2f + 0.13f * i, 0.3f, 0.15f});
        desk.Add(t, SleighBells(0.55f + 0.1f * i, noise), {0.22f, 0.4f, 0.2f, 0.0f});
    }
    for (const char* p : {"G5", "B5", "D6"}) {
        double hz = MidiToHz(ParsePitch(p));
        desk.Add(0.31, Glockenspiel(hz, 0.85f), {0.35f, 0.0f, 0.35f, 0.15f});
        desk.Add(0.31, Marimba(hz / 2.0, 0.7f, noise), {0.3f, 0.0f, 0.3f, 0.0f});
    }
    desk.Add(0.31, Bell(MidiToHz(ParsePitch("G4")), 0.8f), {0.3f, 0.0f, 0.45f, 0.0f});
    // Two more shakes fading off, like a sleigh going past.
    desk.Add(0.31, SleighBells(1.0f, noise), {0.32f, 0.3f, 0.3f, 0.0f});
    // The shakes come 0.24 s apart, each with lower velocity and gain and a pan further right:
    // 0.3, 0.5, 0.6.
    desk.Add(0.55, SleighBells(0.7f, noise), {0.25f, 0.5f, 0.3f, 0.0f});
    desk.Add(0.79, SleighBells(0.45f, noise), {0.18f, 0.6f, 0.3f, 0.0f});
    desk.Add(0.47, Glockenspiel(MidiToHz(ParsePitch("D7")), 0.45f), {0.22f, 0.5f, 0.4f, 0.2f});
    desk.Resize(SecondsToFrames(seconds));

    Stereo mix = FinishMix(desk, 0.12, 0.25f, RoomSettings{0.65f, 0.45f, 0.8f});
    FadeOut(mix, 0.35);
    Master(mix, -15.0, -1.0, false);
    return {"sfx_win_holiday", false, 1, std::move(mix)};
}

Sound ButtonPop() {
    // Starts empty and takes its length from the pop, so the frame count can only be read after
    // the Add.
    Desk desk(0, false);
    desk.Add(0.0, Pop(), {1.0f, 0.0f, 0.08f, 0.0f});
    // The 20 ms of padding gives the reverb room to ring. The 30 ms fade below covers all of it
    // and the last 10 ms of the pop.
    size_t frames = desk.Frames() + SecondsToFrames(0.02);
    desk.Resize(frames);
    // With no echo send and no feedback the echo bus stays silent, so only the small room is
    // added.
    Stereo mix = FinishMix(desk, 0.05, 0.0f, RoomSettings{0.3f, 0.6f, 0.5f});
    FadeOut(mix, 0.03);
    Master(mix, -17.0, -3.0, false);
    return {"sfx_button", false, 1, std::move(mix)};
}

// Every name here must have a branch in Render and match the name its builder puts in the Sound;
// main renders this list when given no names.
std::vector<std::string> SoundNames() {
    return {"music_main", "music_holiday", "sfx_win", "sfx_win_holiday", "sfx_button"};
}

Sound Render(const std::string& name) {
    if (name == "music_main") return MainTheme();
    if (name == "music_holiday") return HolidayTheme();
    if (name == "sfx_win") return WinJingle();
    if (name == "sfx_win_holiday") return HolidayWinJingle();
    if (name == "sfx_button") return ButtonPop();
    // main catches this for each name, reports it and goes on with the remaining sounds.
    throw std::invalid_argument("no sound named '" + name + "'");
}

}  // namespace synth
