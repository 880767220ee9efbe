#pragma once
// The room and the final polish. A looped track runs through each effect
// twice and keeps the second pass: by then the reverb and echo tails of the
// loop's end have flowed into its start, so the loop point is inaudible.
#include "tools/synth/signal.h"

namespace synth {

struct RoomSettings {
    float size = 0.78f;     // 0..1, longer tails when larger
    float damping = 0.45f;  // 0..1, darker tails when larger
    float width = 0.9f;     // 0 mono .. 1 full stereo
};

// A Schroeder-style room: parallel damped combs, then series all-passes.
Stereo Reverb(const Stereo& input, const RoomSettings& room, bool looped);

// Echo that bounces between the speakers, darkened a little on each repeat.
Stereo PingPongEcho(const Stereo& input, double delaySeconds, float feedback, bool looped);

// Brings the track to `rmsDb` (dB below full scale), then holds every peak
// under `ceilingDb` with a look-ahead limiter and a last soft knee.
void Master(Stereo& track, double rmsDb, double ceilingDb, bool looped);

}  // namespace synth
