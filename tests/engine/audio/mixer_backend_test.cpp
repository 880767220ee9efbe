// The real SDL_mixer path, on SDL's "dummy" driver: it takes the mixed
// samples at the pace of a device without one being there, so channels
// really play, end and stop as they would on a phone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio_test_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

TEST(MixerBackend, PlaysStopsAndEndsOnARealMixer) {
    testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    testing::SoundFolder folder;
    folder.Wav("sfx/erase.wav", 0.5, 22050, 1);
    folder.Wav("sfx/click.wav", 0.1);
    folder.Bytes("sfx/garbage.wav", std::vector<uint8_t>(64, 'z'));
    testing::QuietLog quiet;
    World world;
    AudioSystem& audio = world.AddSubsystem<AudioSystem>(AudioOptions{.contentRoot = folder.Root()});
    if (audio.Silent()) GTEST_SKIP() << "SDL's dummy audio driver is not available here";
    EXPECT_STREQ(audio.BackendName(), "sdl_mixer");

    // Mixed to the device's 44.1 kHz stereo, the clip keeps its length.
    auto erase = audio.LoadClip("sfx/erase.wav");
    EXPECT_NEAR(erase->Length(), 0.5, 0.01);

    AudioSource* s = world.CreateObject("eraser")->AddComponent<AudioSource>(
        AudioSourceSettings{.clip = "sfx/erase.wav", .volume = 0.5f});
    s->Play();
    s->PlayOneShot("sfx/click.wav");
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->OneShotsPlaying(), 1);
    ASSERT_EQ(audio.Voices().size(), 2u);
    EXPECT_FLOAT_EQ(audio.Voices()[0].volume, 0.5f) << "read back from the mixer's channel";
    s->SetMute(true);
    EXPECT_FLOAT_EQ(audio.Voices()[0].volume, 0.0f);
    s->SetMute(false);

    s->Stop();
    EXPECT_FALSE(s->IsPlaying()) << "halting a channel is immediate";
    EXPECT_EQ(s->OneShotsPlaying(), 0);

    // Left alone, the mixer plays the clip out in about its length.
    const auto start = Clock::now();
    s->Play();
    while (s->IsPlaying() && Clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_GT(took, 0.4);

    // Music streams through the mixer's own music channel.
    audio.PlayMusic("sfx/erase.wav");
    EXPECT_EQ(audio.CurrentMusic(), "sfx/erase.wav");
    audio.StopMusic();

    // The mixer's own refusal is reported the same way as a missing file.
    EXPECT_FALSE(audio.LoadClip("sfx/garbage.wav")->Loaded());
    EXPECT_EQ(quiet.capture.Count(log::Level::Error), 1u);
    EXPECT_TRUE(quiet.capture.HasFragment(log::Level::Error, "'sfx/garbage.wav'"));
}

TEST(MixerBackend, OneDeviceAtATimeSoASecondWorldPlaysSilently) {
    testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    testing::QuietLog quiet;
    World first, second;
    AudioSystem& a = first.AddSubsystem<AudioSystem>();
    if (a.Silent()) GTEST_SKIP() << "SDL's dummy audio driver is not available here";
    AudioSystem& b = second.AddSubsystem<AudioSystem>();
    EXPECT_TRUE(b.Silent());
    EXPECT_TRUE(quiet.capture.HasFragment(log::Level::Info, "already open"));
}

}  // namespace
}  // namespace engine
