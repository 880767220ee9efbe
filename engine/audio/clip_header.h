#pragma once
// How long a sound file plays, read from its headers alone. The silent
// backend has no decoder, yet a clip must still take as long to play as it
// would on a device, so the length comes from the file itself: WAV from its
// format and data chunks, Ogg (Vorbis or Opus) from the stream's sample rate
// and the position stamped on its last page. Nothing is decoded.
#include <filesystem>
#include <string>

namespace engine {

struct ClipHeader {
    double seconds = 0;
    int sampleRate = 0;
    int channels = 0;
    // Empty when the file could be read; otherwise what is wrong with it.
    std::string error;

    bool Ok() const { return error.empty(); }
};

ClipHeader ReadClipHeader(const std::filesystem::path& file);

}  // namespace engine
