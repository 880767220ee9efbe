#pragma once
// Small sound files written by the tests themselves into a folder of their
// own, removed again when the folder object goes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::testing {

class SoundFolder {
  public:
    SoundFolder();
    ~SoundFolder();
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const std::filesystem::path& Root() const { return root; }

    // 16-bit PCM with a quiet tone. Returns the file's full path.
    std::filesystem::path Wav(const std::string& name, double seconds, int sampleRate = 22050,
                              int channels = 1);
    // An Ogg Vorbis stream of headers alone: the identification packet and a
    // last page stamped with `finalSample`. Enough to tell its length, not to
    // decode it.
    std::filesystem::path OggVorbis(const std::string& name, int sampleRate, uint64_t finalSample);
    std::filesystem::path Bytes(const std::string& name, const std::vector<uint8_t>& bytes);

  private:
    std::filesystem::path root;
};

// Little-endian building blocks for hand-made headers.
void PutU16(std::vector<uint8_t>& out, uint16_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutU64(std::vector<uint8_t>& out, uint64_t v);
void PutText(std::vector<uint8_t>& out, const char* text);
// One Ogg page holding `packet` whole (it must be under 255 bytes).
void PutOggPage(std::vector<uint8_t>& out, uint8_t flags, uint64_t granule, uint32_t serial,
                uint32_t sequence, const std::vector<uint8_t>& packet);
std::vector<uint8_t> VorbisIdPacket(int sampleRate, int channels = 2);

}  // namespace engine::testing
