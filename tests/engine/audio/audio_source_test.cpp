/*
 * Tests how one AudioSource behaves in a world whose audio backend is silent, so no device is
 * needed and time passes only when a test calls Frames. World frames last 1/60 s, which makes the
 * 0.5 s erase clip 30 frames long and the 0.1 s click 6 frames. Tests start sounds through the
 * source, step the world, then look at three views of the result: the source's own state, the
 * audio system's voices with their channel and volume, and its event history. Two further setups
 * change the system itself, one with three channels and one with no audio system at all.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "audio_test_fixture.h"
#include "engine/log/log.h"

namespace engine {
namespace {

using Source = testing::SilentAudioTest;

TEST_F(Source, PlaysForTheLengthOfItsClipOnTheWorldClock) {
    // Starts the clip at 1/60 s instead of zero, so its end has to be measured from the start of
    // playing and not from the start of the world.
    Frames(1);
    AudioSource* s = MakeSource("eraser", {.clip = "sfx/erase.wav"});
    ASSERT_TRUE(s->Clip());
    EXPECT_DOUBLE_EQ(s->Clip()->Length(), 0.5);
    EXPECT_FALSE(s->IsPlaying());

    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Frames(29);
    EXPECT_TRUE(s->IsPlaying()) << "29 frames are 0.483 s of a 0.5 s clip";
    Frames(1);
    EXPECT_FALSE(s->IsPlaying()) << "the clip ends on the frame that reaches 0.5 s";
    // The voice is gone as well as the source's playing state, so a clip that runs out gives its
    // channel back without a Stop.
    EXPECT_TRUE(audio->Voices().empty());
}

TEST_F(Source, LoopedClipPlaysUntilStopped) {
    AudioSource* s = MakeSource("hum", {.clip = "sfx/click.wav", .loop = true});
    s->Play();
    // 120 frames are 2 s, or twenty passes of the 0.1 s click.
    Frames(120);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    s->Stop();  // nothing left to stop: no second event
    EXPECT_EQ(History(), (EventList{{"play", "hum", "sfx/click.wav"}, {"stop", "hum", "sfx/click.wav"}}));

    // Loop is read when playing starts; turning it off later leaves the next
    // Play a single pass.
    s->SetLoop(false);
    s->Play();
    // Six frames are exactly one pass of the click, so a source that still looped would be playing
    // here.
    Frames(6);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(Source, PlayRestartsTheClipOnTheSameChannel) {
    AudioSource* s = MakeSource("eraser", {.clip = "sfx/erase.wav"});
    s->Play();
    // The channel number is copied now because Voices is asked again after the restart.
    const int channel = audio->Voices().at(0).channel;
    Frames(20);
    s->Play();
    Frames(20);
    // Without a restart the clip would have ended at frame 30, ten frames before this check.
    EXPECT_TRUE(s->IsPlaying()) << "40 frames after the first start, 20 after the restart";
    ASSERT_EQ(audio->Voices().size(), 1u);
    EXPECT_EQ(audio->Voices()[0].channel, channel);
}

// A voice's volume is the source's volume times the scale given to PlayOneShot, and is zero while
// either the source or all effects are muted. No frame runs in this test, so the 0.1 s click stays
// among the voices throughout.
TEST_F(Source, VolumeAndMuteApplyToWhatIsAlreadyPlaying) {
    AudioSource* s = MakeSource("eraser", {.clip = "sfx/erase.wav", .volume = 0.8f, .loop = true});
    s->Play();
    s->PlayOneShot("sfx/click.wav", 0.5f);
    auto volumes = [&] {
        std::vector<float> v;  // own clip first: it took the first channel
        for (const AudioVoiceInfo& voice : audio->Voices()) v.push_back(voice.volume);
        return v;
    };
    // The one-shot gets 0.8 * 0.5 = 0.4. Halving a float is exact, which is why whole vectors can
    // be compared with EXPECT_EQ.
    EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.4f}));
    EXPECT_FLOAT_EQ(audio->Events().back().volume, 0.4f);

    s->SetVolume(0.5f);
    EXPECT_EQ(volumes(), (std::vector<float>{0.5f, 0.25f}));

    s->SetMute(true);
    EXPECT_EQ(volumes(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(s->IsPlaying()) << "a muted source goes on playing, silently";
    // Both volumes come back in their old proportion, so muting must not overwrite the source's
    // volume or the one-shot's scale.
    s->SetMute(false);
    EXPECT_EQ(volumes(), (std::vector<float>{0.5f, 0.25f}));

    audio->SetEffectsMuted(true);
    EXPECT_EQ(volumes(), (std::vector<float>{0.0f, 0.0f}));
    // The new volume is kept although nothing is heard yet: once effects are unmuted the voices
    // come back at 0.6 and 0.6 * 0.5 = 0.3.
    s->SetVolume(0.6f);
    EXPECT_EQ(volumes(), (std::vector<float>{0.0f, 0.0f})) << "sound off wins over a source's volume";
    audio->SetEffectsMuted(false);
    EXPECT_EQ(volumes(), (std::vector<float>{0.6f, 0.3f}));

    // Volumes outside 0 to 1 are clamped to the nearer end, not refused.
    s->SetVolume(7.0f);
    EXPECT_EQ(s->Volume(), 1.0f);
    s->SetVolume(-1.0f);
    EXPECT_EQ(s->Volume(), 0.0f);
}

TEST_F(Source, OneShotsOverlapWithoutCuttingTheOwnClip) {
    AudioSource* s = MakeSource("board", {.clip = "sfx/erase.wav"});
    s->Play();
    s->PlayOneShot("sfx/click.wav");
    s->PlayOneShot("sfx/click.wav");
    // Puts the third click one frame behind the first two, so it is the last to end.
    Frames(1);
    s->PlayOneShot("sfx/click.wav");
    EXPECT_EQ(s->OneShotsPlaying(), 3);
    EXPECT_TRUE(s->IsPlaying());
    std::set<int> channels;
    for (const AudioVoiceInfo& v : audio->Voices()) channels.insert(v.channel);
    // Three clicks and the source's own clip make four. The set drops duplicates, so a shared
    // channel would give a smaller count.
    EXPECT_EQ(channels.size(), 4u) << "each one-shot has a channel of its own";

    s->Play();  // restarting the own clip leaves the one-shots be
    EXPECT_EQ(s->OneShotsPlaying(), 3);

    // The last click began at frame 1 and ends at frame 7. The own clip was restarted at frame 1
    // too and has 24 of its 30 frames left.
    Frames(6);  // 0.1 s after the last click
    EXPECT_EQ(s->OneShotsPlaying(), 0);
    EXPECT_TRUE(s->IsPlaying());

    s->PlayOneShot("sfx/click.wav");
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->OneShotsPlaying(), 0) << "Stop takes the one-shots along";
    EXPECT_TRUE(audio->Voices().empty());
}

// Five ways for a source to stop being active must all free its channels, including that of a
// running one-shot.
TEST_F(Source, LeavingTheActiveSceneStopsTheSound) {
    struct Case {
        const char* name;
        std::function<void(GameObject& parent, GameObject& object, AudioSource& source)> leave;
    };
    const Case cases[] = {
        {"object deactivated", [](GameObject&, GameObject& o, AudioSource&) { o.SetActive(false); }},
        {"parent deactivated", [](GameObject& p, GameObject&, AudioSource&) { p.SetActive(false); }},
        {"source disabled", [](GameObject&, GameObject&, AudioSource& s) { s.SetEnabled(false); }},
        {"object destroyed", [](GameObject&, GameObject& o, AudioSource&) { o.world().Destroy(&o); }},
        {"parent destroyed", [](GameObject& p, GameObject&, AudioSource&) { p.world().Destroy(&p); }},
    };
    for (const Case& c : cases) {
        // Events are cleared for each case, so the last one read below cannot be left over from
        // the case before.
        audio->ClearEvents();
        GameObject* parent = world.CreateObject("level");
        // Two of the cases destroy the parent or its child. The Ref can be asked afterwards
        // whether the parent still exists, which the raw pointer cannot.
        Ref<GameObject> parentRef(parent);
        AudioSource* s = MakeSource("loop", {.clip = "sfx/erase.wav", .loop = true}, parent);
        // The looping clip would never end by itself, so its silence below can only come from
        // leaving the scene.
        s->Play();
        s->PlayOneShot("sfx/click.wav");
        Frames(1);
        c.leave(*parent, s->gameObject(), *s);
        // The source may be destroyed by now, so from here on the checks use only the audio system
        // and never touch s.
        Frames(1);
        EXPECT_TRUE(audio->Voices().empty()) << c.name << ": every channel is free again";
        // The stop of the own clip must be the last event, so cutting the one-shot adds nothing
        // after it. The source is named by its path, parent first, even when the object has been
        // destroyed.
        EXPECT_EQ(History().back(), std::make_tuple(std::string("stop"), std::string("level/loop"),
                                                    std::string("sfx/erase.wav")))
            << c.name;
        // Get gives null in the case that destroyed the parent; in the others the parent is
        // removed here, so the next case starts without an old "level".
        if (GameObject* left = parentRef.Get()) world.Destroy(left);
        Frames(1);
    }
}

TEST_F(Source, PlayOnAwakeStartsEachTimeTheSourceIsEnabled) {
    AudioSource* s = MakeSource("ambience", {.clip = "sfx/erase.wav", .loop = true, .playOnAwake = true});
    // No frame has run and Play was not called: adding the component to an active object is
    // enough.
    EXPECT_TRUE(s->IsPlaying());
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    s->gameObject().SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(History(), (EventList{{"play", "ambience", "sfx/erase.wav"},
                                    {"stop", "ambience", "sfx/erase.wav"},
                                    {"play", "ambience", "sfx/erase.wav"}}));

    // A source made inactive does not start until its object is active.
    GameObject* hidden = world.CreateObject("hidden");
    hidden->SetActive(false);
    AudioSource* later = hidden->AddComponent<AudioSource>(
        AudioSourceSettings{.clip = "sfx/erase.wav", .loop = true, .playOnAwake = true});
    EXPECT_FALSE(later->IsPlaying());
    hidden->SetActive(true);
    EXPECT_TRUE(later->IsPlaying());
}

TEST_F(Source, InactiveOrClipLessSourcesRefuseWithAWarning) {
    testing::QuietLog quiet;
    const log::Capture& capture = quiet.capture;
    AudioSource* s = MakeSource("off", {.clip = "sfx/erase.wav"});
    s->SetEnabled(false);
    s->Play();
    s->PlayOneShot("sfx/click.wav");
    EXPECT_FALSE(s->IsPlaying());
    // Play and PlayOneShot each log a warning of their own.
    EXPECT_EQ(capture.Count(log::Level::Warning), 2u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "'off'"));

    AudioSource* empty = MakeSource("empty");
    empty->Play();
    // A null clip handed over directly is refused like a missing one, without being dereferenced.
    empty->PlayOneShot(std::shared_ptr<const AudioClip>{});
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "has no clip to play"));
    EXPECT_EQ(capture.Count(log::Level::Error), 0u);
    EXPECT_TRUE(audio->Events().empty());
}

TEST_F(Source, PausedWorldHoldsTheClipsWhereTheyAre) {
    AudioSource* s = MakeSource("eraser", {.clip = "sfx/erase.wav"});
    s->Play();
    Frames(10);
    world.SetPaused(true);
    // 100 frames would outlast the 30-frame clip three times over if the pause did not hold it.
    Frames(100);
    EXPECT_TRUE(s->IsPlaying()) << "no time passes for sound while the app is away";
    world.SetPaused(false);
    // 10 + 15 = 25 frames played, still short of 30; the 10 after that bring it to 35.
    Frames(15);
    EXPECT_TRUE(s->IsPlaying());
    Frames(10);
    EXPECT_FALSE(s->IsPlaying()) << "the rest of the clip played after the pause";
}

// Leaves only three channels, so a test can run out of them with a handful of sounds.
class FewChannels : public testing::SilentAudioTest {
  protected:
    FewChannels() : SilentAudioTest(AudioOptions{.channels = 3}) {}
};

TEST_F(FewChannels, OutOfChannelsTheOldestOneShotIsCut) {
    AudioSource* music = MakeSource("loop", {.clip = "sfx/erase.wav", .loop = true});
    AudioSource* board = MakeSource("board");
    music->Play();
    board->PlayOneShot("sfx/erase.wav");
    Frames(1);
    board->PlayOneShot("sfx/erase.wav");
    Frames(1);
    // The loop and the two erase one-shots hold all three channels, so this click needs one of
    // theirs.
    board->PlayOneShot("sfx/click.wav");  // takes the first one-shot's channel
    EXPECT_TRUE(music->IsPlaying()) << "the looping clip is older but not a one-shot";
    EXPECT_EQ(board->OneShotsPlaying(), 2);
    // The click began at frame 2 and is over at frame 8, while the second erase, begun at frame 1,
    // lasts until frame 31.
    Frames(6);
    EXPECT_EQ(board->OneShotsPlaying(), 1) << "the click is over, the second erase still plays";

    // With no one-shot left to cut, the oldest clip of any kind goes.
    board->Stop();
    AudioSource* a = MakeSource("a", {.clip = "sfx/erase.wav", .loop = true});
    AudioSource* b = MakeSource("b", {.clip = "sfx/erase.wav", .loop = true});
    a->Play();
    b->Play();
    AudioSource* c = MakeSource("c", {.clip = "sfx/click.wav"});
    // The loops of music, a and b fill the three channels, and music has played longest, so c
    // takes its place.
    c->Play();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_TRUE(c->IsPlaying());
    // Stop has to check that the channel still carries this source's sound; halting by the
    // remembered number alone would silence c.
    music->Stop();  // its channel is someone else's now: nothing of c's is cut
    EXPECT_TRUE(c->IsPlaying());
}

TEST(SourceWithoutSystem, StaysQuietAndSaysSoOnce) {
    testing::QuietLog quiet;
    const log::Capture& capture = quiet.capture;
    // No AudioSystem is added to this world, so the source finds nothing to play through.
    World world;
    AudioSource* s = world.CreateObject("lonely")->AddComponent<AudioSource>(
        AudioSourceSettings{.clip = "sfx/erase.wav", .playOnAwake = true});
    s->Play();
    s->PlayOneShot("sfx/click.wav");
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Clip(), nullptr);
    // Play on awake, Play and PlayOneShot all fail here, yet together they log one warning.
    EXPECT_EQ(capture.Count(log::Level::Warning), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "no audio system"));
}

}  // namespace
}  // namespace engine
