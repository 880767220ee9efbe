#include "engine/audio/clip_header.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {
namespace {

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const unsigned char* p) {
    return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

ClipHeader Fail(std::string why) {
    ClipHeader h;
    h.error = std::move(why);
    return h;
}

bool ReadAt(std::ifstream& in, uint64_t offset, unsigned char* out, size_t count) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<size_t>(in.gcount()) == count;
}

ClipHeader ReadWav(std::ifstream& in, uint64_t fileSize) {
    // Chunks follow the 12-byte RIFF header; each is an id, a size and a body
    // padded to an even length. Tools put LIST and other chunks anywhere, so
    // walk them all rather than expecting fmt at byte 12.
    bool haveFormat = false;
    uint32_t byteRate = 0;
    ClipHeader h;
    uint64_t at = 12;
    while (at + 8 <= fileSize) {
        unsigned char chunk[8];
        if (!ReadAt(in, at, chunk, 8)) break;
        uint32_t size = U32(chunk + 4);
        uint64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Fail("its format chunk is too short");
            unsigned char fmt[16];
            if (!ReadAt(in, body, fmt, 16)) return Fail("its format chunk is cut off");
            h.channels = U16(fmt + 2);
            h.sampleRate = static_cast<int>(U32(fmt + 4));
            byteRate = U32(fmt + 8);
            if (h.channels == 0 || h.sampleRate <= 0 || byteRate == 0)
                return Fail("its format chunk gives no channels, sample rate or byte rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // SDL refuses a format chunk after the data, and the silent
            // backend must not accept what a device would not.
            if (!haveFormat) return Fail("its data chunk comes before the format chunk");
            // A file cut short (or written by a streamer that never went back
            // to fix the size) plays what is actually there.
            uint64_t bytes = std::min<uint64_t>(size, fileSize - body);
            h.seconds = static_cast<double>(bytes) / byteRate;
            return h;
        }
        at = body + size + (size & 1u);
    }
    return Fail(haveFormat ? "it has no data chunk" : "it has no format chunk");
}

constexpr size_t kOggPageHeader = 27;
// A page holds at most 255 segments of 255 bytes after its header.
constexpr uint64_t kMaxOggPage = kOggPageHeader + 255 + 255 * 255;

ClipHeader ReadOgg(std::ifstream& in, uint64_t fileSize) {
    unsigned char page[kOggPageHeader + 255];
    if (!ReadAt(in, 0, page, kOggPageHeader)) return Fail("its first Ogg page is cut off");
    const uint32_t serial = U32(page + 14);
    const unsigned segments = page[26];
    if (!ReadAt(in, kOggPageHeader, page + kOggPageHeader, segments))
        return Fail("its first Ogg page is cut off");
    const uint64_t packetAt = kOggPageHeader + segments;

    ClipHeader h;
    uint64_t preSkip = 0;
    unsigned char id[19];
    if (!ReadAt(in, packetAt, id, sizeof id)) return Fail("its stream header is cut off");
    if (id[0] == 1 && std::memcmp(id + 1, "vorbis", 6) == 0) {
        h.channels = id[11];
        h.sampleRate = static_cast<int>(U32(id + 12));
    } else if (std::memcmp(id, "OpusHead", 8) == 0) {
        // Opus positions always count 48 kHz samples, whatever the input was.
        h.channels = id[9];
        h.sampleRate = 48000;
        preSkip = U16(id + 10);
    } else {
        return Fail("its Ogg stream is neither Vorbis nor Opus");
    }
    if (h.channels == 0 || h.sampleRate <= 0)
        return Fail("its stream header gives no channels or sample rate");

    // The last page of the stream carries the position of its final sample.
    const uint64_t tailStart = fileSize > kMaxOggPage ? fileSize - kMaxOggPage : 0;
    std::vector<unsigned char> tail(static_cast<size_t>(fileSize - tailStart));
    if (!ReadAt(in, tailStart, tail.data(), tail.size())) return Fail("it could not be read to its end");
    for (size_t i = tail.size() >= kOggPageHeader ? tail.size() - kOggPageHeader + 1 : 0; i-- > 0;) {
        const unsigned char* p = tail.data() + i;
        if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || U32(p + 14) != serial) continue;
        const uint64_t granule = U64(p + 6);
        if (granule == ~uint64_t{0}) continue;  // a page on which no packet ends
        h.seconds = granule > preSkip ? static_cast<double>(granule - preSkip) / h.sampleRate : 0.0;
        return h;
    }
    return h;  // only header pages: nothing to play
}

}  // namespace

ClipHeader ReadClipHeader(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Fail("no such file");
    const uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) return Fail("its size cannot be read: " + ec.message());
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail("it cannot be opened");

    unsigned char magic[12] = {};
    if (size < 12 || !ReadAt(in, 0, magic, 12)) return Fail("it is too short to be a sound file");
    if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0)
        return ReadWav(in, size);
    if (std::memcmp(magic, "OggS", 4) == 0) return ReadOgg(in, size);
    return Fail("it is neither a WAV nor an Ogg file");
}

}  // namespace engine
