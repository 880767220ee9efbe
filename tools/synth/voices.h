#pragma once
// The instruments. Each renders one note from its start until it has faded
// below hearing, peaking near 1.0 at full velocity; the score sets levels.
#include "engine/core/random.h"
#include "tools/synth/signal.h"

namespace synth {

// Struck bars: a few decaying partials plus a short mallet thump.
Mono Marimba(double hz, float velocity, engine::Random& random);
Mono Glockenspiel(double hz, float velocity);
// A plucked string by its harmonics, brighter the harder it is picked.
Mono Pluck(double hz, float velocity, double seconds);
// Chowning's FM bell: inharmonic sidebands that mellow as the index decays.
Mono Bell(double hz, float velocity);
// Round bass: fundamental with two soft overtones, released at the note end.
Mono Bass(double hz, float velocity, double seconds);
// Sustained chord tone: two detuned voices spread left and right.
Stereo Pad(double hz, float velocity, double seconds, engine::Random& random);

Mono Kick(float velocity);
Mono Shaker(float velocity, engine::Random& random);
Mono Snap(float velocity, engine::Random& random);
// One shake of a strap of small bells: a cloud of tiny bright jingles.
Mono SleighBells(float velocity, engine::Random& random);
// A soft rounded pop for taps on buttons.
Mono Pop();

}  // namespace synth
