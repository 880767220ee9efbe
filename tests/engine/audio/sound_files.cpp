/*
 * Writes small WAV and Ogg files for the tests. The Put functions append to a byte vector, the
 * wider integers built from the narrower; Wav and OggVorbis use them to assemble a file in memory
 * and pass it to Bytes, which stores it under the folder the constructor made. The destructor
 * deletes that folder with its contents.
 */
#include "sound_files.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace engine::testing {

// Low byte first: 0x1234 goes out as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    PutU32(out, static_cast<uint32_t>(v));
    PutU32(out, static_cast<uint32_t>(v >> 32));
}
void PutText(std::vector<uint8_t>& out, const char* text) {
    for (; *text; ++text) out.push_back(static_cast<uint8_t>(*text));
}

void PutOggPage(std::vector<uint8_t>& out, uint8_t flags, uint64_t granule, uint32_t serial,
                uint32_t sequence, const std::vector<uint8_t>& packet) {
    PutText(out, "OggS");
    out.push_back(0);  // version
    out.push_back(flags);
    PutU64(out, granule);
    PutU32(out, serial);
    PutU32(out, sequence);
    PutU32(out, 0);  // checksum: the length reader does not check it
    // One segment, whose length byte is the packet size. 255 there would mean the packet goes on,
    // and larger sizes would wrap in the cast, hence the limit of 254.
    out.push_back(1);
    out.push_back(static_cast<uint8_t>(packet.size()));
    out.insert(out.end(), packet.begin(), packet.end());
}

std::vector<uint8_t> VorbisIdPacket(int sampleRate, int channels) {
    std::vector<uint8_t> p;
    p.push_back(1);
    PutText(p, "vorbis");
    PutU32(p, 0);
    p.push_back(static_cast<uint8_t>(channels));
    PutU32(p, static_cast<uint32_t>(sampleRate));
    PutU32(p, 0);
    PutU32(p, 128000);
    PutU32(p, 0);
    p.push_back(0xB8);
    p.push_back(1);
    return p;
}

SoundFolder::SoundFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rubout-audio-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root = pattern;
}

SoundFolder::~SoundFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(root, ec);
}

std::filesystem::path SoundFolder::Bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::path file = root / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::filesystem::path SoundFolder::Wav(const std::string& name, double seconds, int sampleRate,
                                       int channels) {
    // Rounded, since the product may land just below a whole number. 0.1 s at 22050 Hz is 2205
    // frames, or 4410 bytes in mono.
    const auto frames = static_cast<uint32_t>(std::lround(seconds * sampleRate));
    const auto blockAlign = static_cast<uint16_t>(channels * 2);
    const uint32_t dataBytes = frames * blockAlign;
    std::vector<uint8_t> b;
    PutText(b, "RIFF");
    // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's
    // header, then the samples.
    PutU32(b, 36 + dataBytes);
    PutText(b, "WAVE");
    PutText(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, static_cast<uint16_t>(channels));
    PutU32(b, static_cast<uint32_t>(sampleRate));
    PutU32(b, static_cast<uint32_t>(sampleRate) * blockAlign);
    PutU16(b, blockAlign);
    PutU16(b, 16);
    PutText(b, "data");
    PutU32(b, dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(2000 * std::sin(6.283185307179586 * 440.0 * i / sampleRate));
        for (int c = 0; c < channels; ++c) PutU16(b, static_cast<uint16_t>(sample));
    }
    return Bytes(name, b);
}

std::filesystem::path SoundFolder::OggVorbis(const std::string& name, int sampleRate, uint64_t finalSample) {
    std::vector<uint8_t> b;
    PutOggPage(b, 0x02, 0, 7, 0, VorbisIdPacket(sampleRate));
    // Same serial as the first page, so this position counts as the stream's end: 22050 at 44100
    // Hz reads as 0.5 s.
    PutOggPage(b, 0x04, finalSample, 7, 1, std::vector<uint8_t>(40, 0x55));
    return Bytes(name, b);
}

}  // namespace engine::testing
