// Music and effects on a silent audio system, with the stored switches.
#include "progress/audio_manager.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "progress_test_support.h"

namespace progress_test {
namespace {

using engine::log::Level;
using State = AudioManager::state;

// A 16-bit mono PCM file of silence; the silent backend times clips by it.
void WriteWav(const fs::path& file, double seconds) {
    // The length follows from frames divided by rate: 0.2 seconds gives 1600 frames, which is 3200
    // bytes of samples.
    const uint32_t rate = 8000;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::string b;
    // WAV numbers are little-endian. Taking the bytes out by shifts, low one first, gives the same
    // file on any host.
    auto u16 = [&](uint32_t v) {
        b += static_cast<char>(v & 0xff);
        b += static_cast<char>((v >> 8) & 0xff);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    b += "RIFF";
    // This size leaves out the first 8 bytes of the file: 36 bytes of remaining headers plus 2 per
    // frame, so 16036 for one second.
    u32(36 + frames * 2);
    b += "WAVEfmt ";
    // The format block is 16 bytes long and its fields must agree with each other: PCM, one
    // channel, the rate, bytes per second, bytes per frame and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(frames * 2);
    b.append(frames * 2, '\0');
    WriteFile(file, b);
}

class AudioManagerTest : public ProgressTest {
  protected:
    // The music lasts a minute so that it is still running after the few frames a test takes; a
    // short track could end by itself and spoil the IsPlaying checks.
    AudioManagerTest() {
        WriteWav(content / "music/bg.wav", 60);
        WriteWav(content / "music/xmas.wav", 60);
        WriteWav(content / "sfx/win.wav", 1);
        WriteWav(content / "sfx/btn.wav", 0.2);
        WriteWav(content / "sfx/win_gs.wav", 1);
    }

    // The persistent root as the loading scene lays it out, then its first frame.
    void Build(const std::function<void(AudioManager&)> author = {}) {
        audio = &world->AddSubsystem<engine::AudioSystem>(
            engine::AudioOptions{.silent = true, .contentRoot = content});
        {
            // The batch holds back activation until the end of this block, so the components wake
            // with their clips and references already assigned.
            engine::World::ActivationBatch batch(*world);
            engine::GameObject* root = world->CreateObject("Persistent");
            pref = root->AddComponent<PrefManager>();
            manager = root->AddComponent<AudioManager>();
            sound = world->CreateObject("Sound", root)->AddComponent<engine::AudioSource>();
            music = world->CreateObject("Music", root)
                        ->AddComponent<engine::AudioSource>(engine::AudioSourceSettings{.loop = true});
            manager->BGMusic = {"music/bg.wav"};
            manager->ChristmasMusic = {"music/xmas.wav"};
            manager->Win = {"sfx/win.wav"};
            manager->Btn = {"sfx/btn.wav"};
            manager->WinGS = {"sfx/win_gs.wav"};
            manager->pref = pref;
            manager->audioSound = sound;
            manager->audioMusic = music;
            // Runs last, so a test can overwrite what was just wired, for instance by clearing a
            // source.
            if (author) author(*manager);
        }
        world->Frame();
    }

    // Tracks started on the music source, in order.
    std::vector<std::string> TracksStarted() const {
        // The event log is kept from Build onwards, so the result is the whole history and not
        // what plays now. The filter is the object's path, which ties it to the names "Persistent"
        // and "Music" given in Build.
        std::vector<std::string> out;
        for (const engine::AudioEvent& e : audio->Events())
            if (e.kind == engine::AudioEventKind::Play && e.source == "Persistent/Music")
                out.push_back(e.clip);
        return out;
    }
    // Effects that have ended or been stopped stay in this list; OneShotsPlaying tells what is
    // sounding at the moment.
    std::vector<std::string> EffectsStarted() const {
        std::vector<std::string> out;
        for (const engine::AudioEvent& e : audio->Events())
            if (e.kind == engine::AudioEventKind::OneShot) out.push_back(e.clip);
        return out;
    }

    // Borrowed from the world that the last Build filled. A test that calls NewWorld must call
    // Build again before it uses them.
    engine::AudioSystem* audio = nullptr;
    PrefManager* pref = nullptr;
    AudioManager* manager = nullptr;
    engine::AudioSource* sound = nullptr;
    engine::AudioSource* music = nullptr;
};

TEST_F(AudioManagerTest, TheStartPlaysTheTrackOfTheStoredGameMode) {
    struct Case {
        int gameMode;
        const char* track;
    };
    for (Case c : {Case{0, "music/bg.wav"}, Case{1, "music/xmas.wav"}}) {
        SCOPED_TRACE(c.gameMode);
        MakeStore();  // past the first run, which writes its own game mode
        // The mode has to be stored before Build, because the track is chosen as the manager
        // starts.
        store->SetInt("GameMode", c.gameMode);
        NewWorld();
        Build();
        // On the second round this also shows that the shared instance has moved on to the new
        // world's manager.
        EXPECT_EQ(AudioManager::Instance.Get(), manager);
        EXPECT_EQ(TracksStarted(), std::vector<std::string>{c.track});
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_FALSE(music->Mute());
    }
}

TEST_F(AudioManagerTest, WithMusicOffTheSettingsSwitchOnlyUnmutesAndTheNextKindStartsATrack) {
    MakeStore();
    // Stored ahead of the new world so that the manager already starts with music off and no track
    // is begun.
    store->SetInt("Music", 0);
    NewWorld();
    Build();
    EXPECT_TRUE(TracksStarted().empty());
    EXPECT_TRUE(music->Mute());

    pref->SetMusic(true);
    // Unmuting does not start anything: the source had no track running from the start, so it is
    // audible now but still idle.
    manager->PlayMusic(true, 0);
    EXPECT_FALSE(music->Mute());
    EXPECT_FALSE(music->IsPlaying());

    // A change of kind is what starts a track here.
    pref->SetGamePlay(GamePlay::Special);
    EXPECT_EQ(TracksStarted(), std::vector<std::string>{"music/xmas.wav"});
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioManagerTest, MutingKeepsTheTrackGoingForWhenItIsUnmuted) {
    Build();
    pref->SetMusic(false);
    // Passing true does not override the stored switch; with music off the source is muted all the
    // same.
    manager->PlayMusic(true, 0);
    EXPECT_TRUE(music->Mute());
    // A frame passes while muted, to show that the track keeps running and is not stopped at the
    // next update.
    world->Frame();
    EXPECT_TRUE(music->IsPlaying());
    pref->SetMusic(true);
    manager->PlayMusic(true, 0);
    EXPECT_FALSE(music->Mute());
    EXPECT_EQ(TracksStarted(), std::vector<std::string>{"music/bg.wav"}) << "no restart";
}

TEST_F(AudioManagerTest, TheKindOfLevelPicksTheTrack) {
    Build();
    struct Step {
        GamePlay kind;
        std::vector<std::string> started;
    };
    // The lists are cumulative. From Story to Erase the file stays bg.wav but is started once
    // more, so it is the change of kind that counts and not a change of clip.
    const Step steps[] = {
        {GamePlay::Erase, {"music/bg.wav"}},  // the same kind changes nothing
        {GamePlay::Special, {"music/bg.wav", "music/xmas.wav"}},
        {GamePlay::Special, {"music/bg.wav", "music/xmas.wav"}},
        {GamePlay::Story, {"music/bg.wav", "music/xmas.wav", "music/bg.wav"}},
        {GamePlay::Erase, {"music/bg.wav", "music/xmas.wav", "music/bg.wav", "music/bg.wav"}},
    };
    for (const Step& s : steps) {
        pref->SetGamePlay(s.kind);
        EXPECT_EQ(pref->gamePlay(), s.kind);
        EXPECT_EQ(TracksStarted(), s.started) << "after kind " << static_cast<int>(s.kind);
    }
}

TEST_F(AudioManagerTest, ButtonPressesOverlap) {
    Build();
    pref->PlayBtn();
    pref->PlayBtn();
    // No frame runs between the two presses, so the first clip cannot have ended; a count of 2
    // means the second did not cut it off.
    EXPECT_EQ(sound->OneShotsPlaying(), 2);
    pref->PlaySound(State::WinGS);
    EXPECT_EQ(EffectsStarted(), (std::vector<std::string>{"sfx/btn.wav", "sfx/btn.wav", "sfx/win_gs.wav"}));
}

TEST_F(AudioManagerTest, SoundOffStopsTheRunningEffectAndPlaysNoMore) {
    Build();
    pref->PlaySound(State::Win);
    EXPECT_EQ(sound->OneShotsPlaying(), 1);
    // Takes effect at once, without a frame in between, and goes through the store to the
    // manager's source.
    pref->SetSound(false);
    EXPECT_EQ(sound->OneShotsPlaying(), 0);
    EXPECT_EQ(store->GetInt("Sound"), 0);
    pref->PlayBtn();
    EXPECT_EQ(sound->OneShotsPlaying(), 0);
    // The stopped effect remains in the history, and the press made with sound off added nothing
    // to it.
    EXPECT_EQ(EffectsStarted(), std::vector<std::string>{"sfx/win.wav"});
    EXPECT_TRUE(music->IsPlaying()) << "the sound switch leaves the music alone";
}

TEST_F(AudioManagerTest, AnEffectsSourceWithAClipOfItsOwnPlaysNothing) {
    Build();
    // The clip is a file that exists, so the silence below comes from the source having a clip and
    // not from a failed load.
    sound->SetClip(std::filesystem::path("sfx/win.wav"));
    pref->PlayBtn();
    EXPECT_TRUE(EffectsStarted().empty());
}

TEST_F(AudioManagerTest, EachStateChoosesItsClip) {
    Build();
    // 9 lies outside the named states: it must give an empty path, and playing it must start
    // nothing.
    const std::pair<State, const char*> cases[] = {
        {State::Win, "sfx/win.wav"},   {State::Btn, "sfx/btn.wav"},      {State::BG, "music/bg.wav"},
        {State::GS, "music/xmas.wav"}, {State::WinGS, "sfx/win_gs.wav"}, {static_cast<State>(9), ""},
    };
    for (const auto& [which, clip] : cases) EXPECT_EQ(manager->GetClip(which).path, clip);
    manager->PlaySound(static_cast<State>(9));
    EXPECT_TRUE(EffectsStarted().empty());
}

TEST_F(AudioManagerTest, MissingSourcesAndStoreAreSaidOnceAndNothingPlays) {
    // Cleared inside the batch, so the manager is already without its sources when it wakes.
    Build([](AudioManager& m) {
        m.audioSound = nullptr;
        m.audioMusic = nullptr;
    });
    pref->PlayBtn();
    pref->PlayBtn();
    pref->SetGamePlay(GamePlay::Special);
    pref->SetSound(false);
    EXPECT_TRUE(audio->Events().empty());
    // Both presses ran into the missing source by now, so a message at each use would be counted
    // more than once.
    size_t sayings = 0;
    for (const engine::log::Line& line : capture.Lines())
        sayings += line.text.find("has no audioSound source") != std::string::npos ? 1 : 0;
    EXPECT_EQ(sayings, 1u);
    EXPECT_TRUE(capture.HasFragment(Level::Warning, "has no audioMusic source"));

    // Without a reference of its own it finds the world's store.
    manager->pref = nullptr;
    manager->audioSound = sound;
    // Sound was switched off further up; without this the button would stay silent for that reason
    // and the lookup of the store would go untested.
    pref->SetSound(true);
    manager->PlaySound(State::Btn);
    EXPECT_EQ(EffectsStarted(), std::vector<std::string>{"sfx/btn.wav"});
}

}  // namespace
}  // namespace progress_test
