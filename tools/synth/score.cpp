/*
 * Turns short text scores into numbers that can be placed in time: melodies become notes with a
 * start beat, a length and a MIDI number, chord names a root and a minor flag. A chord's octave is
 * chosen later, when its tones are asked for above a given lowest note. Malformed text throws, so
 * a typo cannot quietly shift the notes after it.
 */
#include "tools/synth/score.h"

#include <sstream>

namespace synth {
namespace {

constexpr int slotsPerBar = 8;

int PitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            return -1;
    }
}

// A remainder of a negative number is negative in C++, so 12 is added before the second one. Class
// 0 with low 55: -55 % 12 is -7, plus 12 is 5, giving 60.
int MoveInto(int pitchClass, int low) {
    int v = low + ((pitchClass - low) % 12 + 12) % 12;
    return v;
}

}  // namespace

int ParsePitch(const std::string& token) {
    if (token.size() < 2 || PitchClass(token[0]) < 0) throw std::invalid_argument("not a pitch: " + token);
    int pc = PitchClass(token[0]);
    size_t at = 1;
    if (token[at] == '#') {
        ++pc;
        ++at;
    } else if (token[at] == 'b') {
        --pc;
        ++at;
    }
    // The length test comes first, so "C#" is rejected before anything past its end is read as a
    // digit.
    if (at + 1 != token.size() || token[at] < '0' || token[at] > '8') {
        throw std::invalid_argument("not a pitch: " + token);
    }
    int octave = token[at] - '0';
    // An accidental may carry the class outside 0..11 and so cross the octave: Cb4 is 12 * 5 - 1 =
    // 59, the same key as B3.
    return 12 * (octave + 1) + pc;  // C4 = 60
}

std::vector<Note> ParseMelody(const std::vector<std::string>& bars) {
    std::vector<Note> notes;
    // Survives the bar line, so a bar may open with '-' to lengthen the last note of the bar
    // before; a rest clears it.
    bool holding = false;
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        std::istringstream in(bars[bar]);
        std::string token;
        int slot = 0;
        while (in >> token) {
            double beat = (static_cast<double>(bar) * slotsPerBar + slot) / 2.0;
            if (token == "-") {
                if (!holding)
                    throw std::invalid_argument("bar " + std::to_string(bar + 1) + ": '-' holds no note");
                notes.back().beats += 0.5;
            } else if (token == ".") {
                holding = false;
            } else {
                try {
                    notes.push_back({beat, 0.5, ParsePitch(token)});
                } catch (const std::invalid_argument& e) {
                    throw std::invalid_argument("bar " + std::to_string(bar + 1) + ": " + e.what());
                }
                holding = true;
            }
            ++slot;
        }
        if (slot != slotsPerBar) {
            throw std::invalid_argument("bar " + std::to_string(bar + 1) + " has " + std::to_string(slot) +
                                        " eighths, not " + std::to_string(slotsPerBar));
        }
    }
    return notes;
}

std::vector<Chord> ParseChords(const std::vector<std::string>& names) {
    std::vector<Chord> chords;
    for (const auto& name : names) {
        if (name.empty() || PitchClass(name[0]) < 0) throw std::invalid_argument("not a chord: " + name);
        Chord c;
        c.root = PitchClass(name[0]);
        size_t at = 1;
        if (at < name.size() && name[at] == '#') {
            c.root = (c.root + 1) % 12;
            ++at;
        } else if (at < name.size() && name[at] == 'b') {
            c.root = (c.root + 11) % 12;
            ++at;
        }
        if (at < name.size() && name.substr(at) == "m") {
            c.minor = true;
        } else if (at != name.size()) {
            throw std::invalid_argument("not a chord: " + name);
        }
        chords.push_back(c);
    }
    return chords;
}

// The order is root, third, fifth, not by height: C with low 55 gives {60, 64, 55}. MainTheme
// takes the third by its index, so keep the order.
std::vector<int> Chord::Voiced(int low) const {
    int third = root + (minor ? 3 : 4);
    return {MoveInto(root, low), MoveInto(third, low), MoveInto(root + 7, low)};
}

int Chord::Root(int low) const { return MoveInto(root, low); }

}  // namespace synth
