/*
 * Maps each kind of audio event to a short lower-case text label.
 */
#include "engine/audio/audio_event.h"

namespace engine {

const char* AudioEventKindName(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::Play:
            return "play";
        case AudioEventKind::OneShot:
            return "one-shot";
        case AudioEventKind::Stop:
            return "stop";
        case AudioEventKind::Music:
            return "music";
        case AudioEventKind::MusicStop:
            return "music stop";
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return "play";
}

}  // namespace engine
