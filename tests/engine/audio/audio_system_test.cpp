/*
 * Tests the audio system behind the sources: its clip cache, its error reports, its event record,
 * its music track and the choice of backend. Most tests use the fixture's silent backend and
 * generated files, stepping the world in frames of 1/60 s. The event record ties them together,
 * since plays, stops and music changes are appended to it with the world's time and the volume in
 * force. The last test builds its own world instead, because it needs the system to try a real
 * device first.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include "audio_test_fixture.h"
#include "engine/log/log.h"

namespace engine {
namespace {

using Audio = testing::SilentAudioTest;

using testing::QuietLog;

TEST_F(Audio, ClipsAreLoadedOncePerContentPath) {
    auto click = audio->LoadClip("sfx/click.wav");
    EXPECT_TRUE(click->Loaded());
    EXPECT_EQ(click->Path(), "sfx/click.wav");
    EXPECT_DOUBLE_EQ(click->Length(), 0.1);
    // Paths are normalised before the lookup: "sfx/./click.wav" and "music/../sfx/click.wav" both
    // come down to "sfx/click.wav". EXPECT_EQ compares the pointers, so it must be the same clip
    // object, not an equal copy.
    EXPECT_EQ(audio->LoadClip("sfx/./click.wav"), click);
    EXPECT_EQ(audio->LoadClip("music/../sfx/click.wav"), click);
    EXPECT_NE(audio->LoadClip("sfx/erase.wav"), click);
    EXPECT_EQ(audio->LoadClip(folder.Root() / "sfx/click.wav")->Length(), 0.1) << "full paths load too";
}

TEST_F(Audio, MissingOrBrokenFilesLogOneErrorAndStaySilent) {
    // Plain text under a sound file's name: the file exists, so the failure comes from its content
    // and gives another reason than the missing one.
    folder.Bytes("sfx/garbage.wav", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', '!', '!'});
    struct Case {
        const char* clip;
        const char* reason;
    };
    for (const Case c : {Case{"sfx/missing.wav", "no such file"}, Case{"sfx/garbage.wav", "neither a WAV"}}) {
        // A fresh capture for each case keeps the error count below to that case alone.
        QuietLog quiet;
        audio->ClearEvents();
        AudioSource* s = MakeSource("broken", {.clip = c.clip, .playOnAwake = true});
        s->Play();
        s->PlayOneShot(c.clip);
        // With play on awake and Play this makes four attempts on the same clip. The failure is
        // remembered, so one error is logged and not four.
        s->PlayOneShot(c.clip);
        EXPECT_FALSE(s->IsPlaying()) << c.clip;
        EXPECT_EQ(s->OneShotsPlaying(), 0) << c.clip;
        EXPECT_TRUE(audio->Events().empty()) << c.clip << ": nothing played";
        ASSERT_EQ(quiet.capture.Count(log::Level::Error), 1u) << c.clip;
        const std::string& line = quiet.capture.Lines().back().text;
        EXPECT_NE(line.find(std::string("'") + c.clip + "'"), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        // Clip returns an object even after a failed load; callers have to ask Loaded, and the
        // length is 0.
        EXPECT_FALSE(s->Clip()->Loaded());
        EXPECT_EQ(s->Clip()->Length(), 0.0);
    }
}

TEST_F(Audio, PlayingABrokenClipEndsTheOneBefore) {
    QuietLog quiet;
    // Looping, so the first clip could not have run out by itself before the check.
    AudioSource* s = MakeSource("eraser", {.clip = "sfx/erase.wav", .loop = true});
    s->Play();
    s->SetClip("sfx/missing.wav");
    s->Play();
    EXPECT_FALSE(s->IsPlaying()) << "Play asks for this clip now, not the last one that worked";
    EXPECT_TRUE(audio->Voices().empty());
}

TEST_F(Audio, EventsRecordWhatPlayedInOrder) {
    GameObject* level = world.CreateObject("Level");
    AudioSource* eraser = MakeSource("Eraser", {.clip = "sfx/erase.wav"}, level);
    AudioSource* ui = MakeSource("UI");
    Frames(1);
    eraser->Play();
    Frames(2);
    ui->PlayOneShot("sfx/click.wav");
    audio->PlayMusic("music/draw.ogg");
    Frames(3);
    eraser->Stop();
    // Stop and Play fall in the same frame, so both events carry the time 6/60 and only their
    // order in the record tells them apart.
    eraser->Play();
    // One frame more than the 30 of the erase clip, so the Stop that follows finds nothing
    // playing.
    Frames(31);
    eraser->Stop();  // it ended by itself: nothing to record

    EXPECT_EQ(History(), (EventList{{"play", "Level/Eraser", "sfx/erase.wav"},
                                    {"one-shot", "UI", "sfx/click.wav"},
                                    {"music", "", "music/draw.ogg"},
                                    {"stop", "Level/Eraser", "sfx/erase.wav"},
                                    {"play", "Level/Eraser", "sfx/erase.wav"}}));
    std::vector<double> times;
    for (const AudioEvent& e : audio->Events()) times.push_back(e.time);
    // The times add up the frames run so far: 1, then 1 + 2 = 3, then 3 + 3 = 6, each over 60.
    EXPECT_DOUBLE_EQ(times[0], 1.0 / 60);
    EXPECT_DOUBLE_EQ(times[1], 3.0 / 60);
    EXPECT_DOUBLE_EQ(times[2], 3.0 / 60);
    EXPECT_DOUBLE_EQ(times[3], 6.0 / 60);
    EXPECT_DOUBLE_EQ(times[4], 6.0 / 60);
}

// Caps the event record at three entries, so that five sounds overflow it.
class ShortLog : public testing::SilentAudioTest {
  protected:
    ShortLog() : SilentAudioTest(AudioOptions{.eventLimit = 3}) {}
};

TEST_F(ShortLog, KeepsTheLatestEvents) {
    AudioSource* s = MakeSource("board");
    for (int i = 0; i < 5; ++i) {
        // Each shot has a volume of its own, 0.1 to 0.5, which serves as its label in the record.
        s->PlayOneShot("sfx/click.wav", 0.1f * static_cast<float>(i + 1));
        Frames(1);
    }
    ASSERT_EQ(audio->Events().size(), 3u);
    // The shots at 0.1 and 0.2 were dropped, so the oldest event left is the third, at 0.3.
    EXPECT_FLOAT_EQ(audio->Events()[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(audio->Events()[2].volume, 0.5f);
}

// Asking for the track already playing changes nothing, while another track first stops the
// current one. The history shows both: one start for the two draw.ogg calls, and a stop before
// physics.ogg.
TEST_F(Audio, MusicFollowsTheKindOfLevel) {
    audio->PlayMusic("music/draw.ogg");
    audio->PlayMusic("music/draw.ogg");  // the next drawn level: the track goes on
    EXPECT_EQ(audio->CurrentMusic(), "music/draw.ogg");
    audio->PlayMusic("music/physics.ogg");
    EXPECT_EQ(audio->CurrentMusic(), "music/physics.ogg");
    audio->StopMusic();
    EXPECT_EQ(audio->CurrentMusic(), "");
    EXPECT_EQ(History(), (EventList{{"music", "", "music/draw.ogg"},
                                    {"music stop", "", "music/draw.ogg"},
                                    {"music", "", "music/physics.ogg"},
                                    {"music stop", "", "music/physics.ogg"}}));

    audio->SetMusicVolume(0.5f);
    audio->PlayMusic("music/draw.ogg");
    EXPECT_FLOAT_EQ(audio->Events().back().volume, 0.5f);
    audio->SetMusicMuted(true);
    audio->PlayMusic("music/physics.ogg");
    // Muted music still starts and is recorded; its event just carries the volume 0.
    EXPECT_FLOAT_EQ(audio->Events().back().volume, 0.0f);
    EXPECT_FALSE(audio->EffectsMuted()) << "music and sound effects are muted apart";

    QuietLog quiet;
    audio->PlayMusic("music/missing.ogg");
    // The second request for the missing track adds no second error.
    audio->PlayMusic("music/missing.ogg");
    EXPECT_EQ(audio->CurrentMusic(), "") << "a track that will not load still ends the last one";
    EXPECT_EQ(quiet.capture.Count(log::Level::Error), 1u);
    EXPECT_TRUE(quiet.capture.HasFragment(log::Level::Error, "'music/missing.ogg'"));
}

TEST(AudioDevice, WithoutADeviceFallsBackToSilenceWithOneInfoLine) {
    // Must be set before the audio system is created, and no fixture is used because that one
    // always asks for silence.
    testing::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    testing::SoundFolder folder;
    folder.Wav("sfx/click.wav", 0.1);
    QuietLog quiet;
    World world;
    AudioSystem& audio = world.AddSubsystem<AudioSystem>(AudioOptions{.contentRoot = folder.Root()});
    EXPECT_TRUE(audio.Silent());
    EXPECT_STREQ(audio.BackendName(), "silent");
    // The fallback is an expected state, so it is logged as information, and nothing else is
    // logged while the system starts.
    ASSERT_EQ(quiet.capture.Lines().size(), 1u);
    EXPECT_EQ(quiet.capture.Lines()[0].level, log::Level::Info);
    EXPECT_NE(quiet.capture.Lines()[0].text.find("no audio device"), std::string::npos);

    AudioSource* s =
        world.CreateObject("ui")->AddComponent<AudioSource>(AudioSourceSettings{.clip = "sfx/click.wav"});
    s->Play();
    EXPECT_TRUE(s->IsPlaying()) << "the game plays on with the silent backend";
}

}  // namespace
}  // namespace engine
