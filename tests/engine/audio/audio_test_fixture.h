#pragma once
// A world with a silent audio system over a folder of generated clips:
//   sfx/erase.wav  0.5 s       sfx/click.wav  0.1 s
//   music/draw.ogg, music/physics.ogg  (headers only; the silent backend needs no more)
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sound_files.h"

namespace engine::testing {

class SilentAudioTest : public ::testing::Test {
  protected:
    explicit SilentAudioTest(AudioOptions options = {}) {
        folder.Wav("sfx/erase.wav", 0.5);
        folder.Wav("sfx/click.wav", 0.1);
        folder.OggVorbis("music/draw.ogg", 44100, 44100 * 60);
        folder.OggVorbis("music/physics.ogg", 44100, 44100 * 90);
        options.silent = true;
        options.contentRoot = folder.Root();
        audio = &world.AddSubsystem<AudioSystem>(options);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame();
    }

    AudioSource* MakeSource(const std::string& name, AudioSourceSettings settings = {},
                            GameObject* parent = nullptr) {
        return world.CreateObject(name, parent)->AddComponent<AudioSource>(std::move(settings));
    }

    // (kind, source, clip) of every event, for comparing whole histories.
    using EventList = std::vector<std::tuple<std::string, std::string, std::string>>;
    EventList History() const {
        EventList out;
        for (const AudioEvent& e : audio->Events())
            out.emplace_back(AudioEventKindName(e.kind), e.source, e.clip);
        return out;
    }

    SoundFolder folder;
    World world;
    AudioSystem* audio = nullptr;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name;
    std::optional<std::string> previous;
};

// Quiets stderr and catches the log for as long as it lives.
struct QuietLog {
    QuietLog() { log::SetStderrEnabled(false); }
    ~QuietLog() { log::SetStderrEnabled(true); }
    log::Capture capture;
};

}  // namespace engine::testing
