/*
 * Feeds ReadClipHeader hand-built WAV and Ogg files and checks the length, format fields or error
 * text it returns. Bytes are put together in memory, WAVs by MakeWav from a WavParts and Ogg
 * streams page by page, then written by a SoundFolder, whose returned path goes straight to the
 * reader. Table cases reuse one file name, so each file is read before the next one replaces it.
 */
#include "engine/audio/clip_header.h"

#include <gtest/gtest.h>

#include "sound_files.h"

namespace engine {
namespace {

using testing::PutOggPage;
using testing::PutText;
using testing::PutU16;
using testing::PutU32;
using testing::SoundFolder;
using testing::VorbisIdPacket;

// A WAV with the given format fields and chunks, for cases the writer in
// sound_files does not make.
struct WavParts {
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    // Not worked out from the fields above, so a case that changes them sets this too. By default
    // 8000 samples of 2 bytes give 16000 bytes a second, and the 16000 data bytes last 1.0 s.
    uint32_t byteRate = 16000;
    uint32_t declaredData = 16000;  // bytes the data chunk claims
    uint32_t actualData = 16000;    // bytes really there
    bool listChunkFirst = false;    // an odd-sized LIST chunk before fmt
    bool dataBeforeFormat = false;
    bool withFormat = true;
    bool withData = true;
};

// Writes the chunks in the order the flags ask for. dataBeforeFormat wins over withFormat and
// withData, which are then not looked at.
std::vector<uint8_t> MakeWav(const WavParts& p) {
    std::vector<uint8_t> b;
    PutText(b, "RIFF");
    PutU32(b, 0);  // readers do not trust it, and neither do we
    PutText(b, "WAVE");
    if (p.listChunkFirst) {
        PutText(b, "LIST");
        // The size leaves out the pad byte: a reader has to step over 6 bytes, not 5, to land on
        // fmt.
        PutU32(b, 5);
        PutText(b, "INFOx");
        b.push_back(0);  // pad to even
    }
    auto format = [&] {
        PutText(b, "fmt ");
        PutU32(b, 16);
        PutU16(b, 1);
        PutU16(b, p.channels);
        PutU32(b, p.sampleRate);
        PutU32(b, p.byteRate);
        PutU16(b, static_cast<uint16_t>(p.channels * 2));
        PutU16(b, 16);
    };
    auto data = [&] {
        PutText(b, "data");
        PutU32(b, p.declaredData);
        // Independent of the size just written, so a file can claim more than it holds.
        b.insert(b.end(), p.actualData, 0);
    };
    if (p.dataBeforeFormat) {
        data();
        format();
    } else {
        if (p.withFormat) format();
        if (p.withData) data();
    }
    return b;
}

TEST(ClipHeader, WavLengthComesFromTheFormatAndDataChunks) {
    SoundFolder folder;
    struct Case {
        const char* name;
        WavParts parts;
        double seconds;
    };
    // Length is the data bytes present over the byte rate: stereo gives 16000 / 32000 = 0.5, and
    // the cut file 4000 / 16000 = 0.25, although it claims 16000.
    const Case cases[] = {
        {"one second mono", {}, 1.0},
        {"stereo at twice the byte rate", {.channels = 2, .byteRate = 32000}, 0.5},
        {"chunks before fmt are skipped, padding included", {.listChunkFirst = true}, 1.0},
        {"a file cut short plays what is there", {.declaredData = 16000, .actualData = 4000}, 0.25},
        {"an empty data chunk lasts no time", {.declaredData = 0, .actualData = 0}, 0.0},
    };
    for (const Case& c : cases) {
        ClipHeader h = ReadClipHeader(folder.Bytes("case.wav", MakeWav(c.parts)));
        EXPECT_TRUE(h.Ok()) << c.name << ": " << h.error;
        EXPECT_DOUBLE_EQ(h.seconds, c.seconds) << c.name;
    }

    ClipHeader written = ReadClipHeader(folder.Wav("tone.wav", 0.5, 44100, 2));
    EXPECT_DOUBLE_EQ(written.seconds, 0.5);
    EXPECT_EQ(written.sampleRate, 44100);
    EXPECT_EQ(written.channels, 2);
}

TEST(ClipHeader, BrokenFilesSayWhatIsWrong) {
    SoundFolder folder;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<uint8_t> mp3Like{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> notOggAudio;
    // A proper page header around a packet of no known codec, so the error has to come from
    // looking at the packet.
    PutOggPage(notOggAudio, 0x02, 0, 1, 0, std::vector<uint8_t>(30, 'x'));
    const Case cases[] = {
        {"too short", {'R', 'I', 'F', 'F'}, "too short"},
        {"another format", mp3Like, "neither a WAV nor an Ogg"},
        {"no chunks at all", MakeWav({.withFormat = false, .withData = false}), "no format chunk"},
        {"no data chunk", MakeWav({.withData = false}), "no data chunk"},
        {"data before format", MakeWav({.dataBeforeFormat = true}), "before the format chunk"},
        {"zero byte rate", MakeWav({.byteRate = 0}), "byte rate"},
        {"an Ogg stream of something else", notOggAudio, "neither Vorbis nor Opus"},
    };
    for (const Case& c : cases) {
        ClipHeader h = ReadClipHeader(folder.Bytes("broken.bin", c.bytes));
        EXPECT_FALSE(h.Ok()) << c.name;
        EXPECT_NE(h.error.find(c.error), std::string::npos) << c.name << ": got \"" << h.error << "\"";
    }
    EXPECT_EQ(ReadClipHeader(folder.Root() / "absent.wav").error, "no such file");
    EXPECT_EQ(ReadClipHeader(folder.Root()).error, "no such file") << "a folder is not a sound";
}

TEST(ClipHeader, OggLengthComesFromTheLastPageOfItsStream) {
    SoundFolder folder;
    EXPECT_DOUBLE_EQ(ReadClipHeader(folder.OggVorbis("half.ogg", 44100, 22050)).seconds, 0.5);

    // Opus counts 48 kHz samples and starts with samples to skip.
    std::vector<uint8_t> opusHead;
    PutText(opusHead, "OpusHead");
    opusHead.push_back(1);
    opusHead.push_back(2);
    PutU16(opusHead, 312);
    // The input rate, which must not enter the length: the position below counts at 48 kHz
    // whatever this says.
    PutU32(opusHead, 44100);
    PutU16(opusHead, 0);
    opusHead.push_back(0);
    std::vector<uint8_t> opus;
    PutOggPage(opus, 0x02, 0, 9, 0, opusHead);
    // The last position includes the 312 samples to skip: (48312 - 312) / 48000 = 1.0 s.
    PutOggPage(opus, 0x04, 48000 + 312, 9, 1, std::vector<uint8_t>(20, 1));
    ClipHeader o = ReadClipHeader(folder.Bytes("one.opus", opus));
    EXPECT_TRUE(o.Ok()) << o.error;
    EXPECT_DOUBLE_EQ(o.seconds, 1.0);

    // Pages of another stream, and pages on which no packet ends, are not the end.
    std::vector<uint8_t> mixed;
    PutOggPage(mixed, 0x02, 0, 7, 0, VorbisIdPacket(22050));
    // The page that decides: 44100 / 22050 = 2.0 s. Taking the 999999 of stream 8 instead would
    // give about 45 s.
    PutOggPage(mixed, 0x00, 44100, 7, 1, std::vector<uint8_t>(50, 2));
    // All bits set is how Ogg marks a page without a packet end; read as a position it would give
    // an enormous length.
    PutOggPage(mixed, 0x00, ~uint64_t{0}, 7, 2, std::vector<uint8_t>(50, 3));
    PutOggPage(mixed, 0x04, 999999, 8, 0, std::vector<uint8_t>(50, 4));
    EXPECT_DOUBLE_EQ(ReadClipHeader(folder.Bytes("mixed.ogg", mixed)).seconds, 2.0);

    // Headers alone: a valid stream with nothing to play.
    std::vector<uint8_t> headersOnly;
    PutOggPage(headersOnly, 0x02, 0, 7, 0, VorbisIdPacket(22050));
    ClipHeader h = ReadClipHeader(folder.Bytes("empty.ogg", headersOnly));
    EXPECT_TRUE(h.Ok()) << h.error;
    EXPECT_DOUBLE_EQ(h.seconds, 0.0);
}

}  // namespace
}  // namespace engine
