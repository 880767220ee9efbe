#pragma once
// One line of the audio system's record of what it played, kept whether or
// not a device is there, so tests and the debug overlay can see the sound.
#include <string>

namespace engine {

enum class AudioEventKind {
    Play,       // a source's own clip (re)started
    OneShot,    // an overlapping one-shot started
    Stop,       // a source stopped while something of it was playing
    Music,      // a music track started
    MusicStop,  // the music stopped (or gave way to a track that failed to load)
};

struct AudioEvent {
    double time = 0;  // world clock
    AudioEventKind kind = AudioEventKind::Play;
    std::string source;  // object path of the source; empty for music
    std::string clip;    // content path of the clip or track
    float volume = 0;    // what the channel was set to, mutes included
};

const char* AudioEventKindName(AudioEventKind kind);

}  // namespace engine
