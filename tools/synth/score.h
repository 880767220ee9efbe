#pragma once
// Tunes written the way we hum them: one string per bar, one token per eighth
// note. A pitch ("C5", "F#5", "Bb4") starts a note, "-" holds it, "." rests.
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

struct Note {
    double beat = 0.0;   // from the start of the tune, in quarter notes
    double beats = 0.0;  // length
    int midi = 0;
};

// Chord names as lead sheets write them: "C", "Am", "F#m", "Bb".
struct Chord {
    int root = 0;  // pitch class, C = 0
    bool minor = false;

    // The chord's three tones, each moved into [low, low + 12).
    std::vector<int> Voiced(int low) const;
    // The root moved into [low, low + 12).
    int Root(int low) const;
};

// Throws std::invalid_argument naming the bar and the token it cannot read.
std::vector<Note> ParseMelody(const std::vector<std::string>& bars);
std::vector<Chord> ParseChords(const std::vector<std::string>& names);
int ParsePitch(const std::string& token);

}  // namespace synth
