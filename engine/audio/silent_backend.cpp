/*
 * Works out playback from timestamps: Start stores when a clip began and how long its file lasts,
 * and Playing compares these with the time it is given, so nothing needs updating per frame. Clip
 * ids index clipLengths, so LoadClip must come before Start. Music is only counted, not timed.
 */
#include "engine/audio/silent_backend.h"

#include "engine/audio/clip_header.h"

namespace engine {
namespace {
// Frame times are multiples of 1/60 s computed from counters; a clip that
// ends exactly on a frame must read as over on that frame.
constexpr double kEndSlack = 1e-6;
}  // namespace

SilentBackend::SilentBackend(int channelCount) : channels(static_cast<size_t>(channelCount)) {}

std::unique_ptr<AudioBackend> MakeSilentBackend(int channels) {
    return std::make_unique<SilentBackend>(channels);
}

LoadedSound SilentBackend::LoadClip(const std::filesystem::path& file) {
    ClipHeader header = ReadClipHeader(file);
    if (!header.Ok()) return {-1, 0, header.error};
    clipLengths.push_back(header.seconds);
    return {static_cast<int>(clipLengths.size()) - 1, header.seconds, {}};
}

LoadedSound SilentBackend::LoadMusic(const std::filesystem::path& file) {
    // Reading the header makes a missing or unrecognised file fail here, even though music is not
    // timed.
    ClipHeader header = ReadClipHeader(file);
    if (!header.Ok()) return {-1, 0, header.error};
    return {musicCount++, header.seconds, {}};
}

std::string SilentBackend::Start(int channel, int clip, bool loop, float volume, double now) {
    if (!Valid(channel)) return "no such channel";
    if (clip < 0 || clip >= static_cast<int>(clipLengths.size())) return "no such clip";
    // While paused a new clip waits with the rest.
    channels[static_cast<size_t>(channel)] = {true, loop, paused ? pausedAt : now,
                                              clipLengths[static_cast<size_t>(clip)], volume};
    return {};
}

void SilentBackend::Halt(int channel) {
    if (Valid(channel)) channels[static_cast<size_t>(channel)].active = false;
}

bool SilentBackend::Playing(int channel, double now) const {
    if (!Valid(channel)) return false;
    const Channel& c = channels[static_cast<size_t>(channel)];
    if (!c.active) return false;
    if (c.loop) return true;
    double t = paused ? pausedAt : now;
    // A 0.5 s clip started at 1.0 is over at 1.5, and also at 1.4999999 when rounding falls short.
    // A clip of zero length never counts as playing.
    return t - c.start + kEndSlack < c.length;
}

void SilentBackend::SetVolume(int channel, float volume) {
    if (Valid(channel)) channels[static_cast<size_t>(channel)].volume = volume;
}

float SilentBackend::Volume(int channel) const {
    return Valid(channel) ? channels[static_cast<size_t>(channel)].volume : 0.0f;
}

std::string SilentBackend::PlayMusic(int music, float) {
    return music >= 0 && music < musicCount ? std::string{} : std::string("no such track");
}

void SilentBackend::SetPaused(bool value, double now) {
    // A repeated pause must not move pausedAt, or the resume would shift the starts by too little.
    if (value == paused) return;
    paused = value;
    if (paused) {
        pausedAt = now;
        return;
    }
    // Moves each start forward by the length of the pause: started at 10, paused at 12 and resumed
    // at 20 gives 18, so 2 s still count as played.
    for (Channel& c : channels)
        if (c.active) c.start += now - pausedAt;
}

}  // namespace engine
