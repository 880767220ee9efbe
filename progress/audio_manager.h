#pragma once
// Background music and the few sound effects, honouring the stored "Sound"
// and "Music" switches, which are read at every call so a change in the
// settings takes effect at the next one. One instance lives with the store
// under the persistent root; reach it through AudioManager::Instance.
#include "engine/audio/audio_source.h"
#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class World;
}
class PrefManager;

class AudioManager : public engine::Component {
  public:
    // Which clip: the three effects, and the two tracks by their own names.
    enum class state {
        Win = 0,
        Btn = 1,
        BG = 2,
        GS = 3,
        WinGS = 4,
    };

    // The live audio manager; empty before one is created and once it is gone.
    static inline engine::Ref<AudioManager> Instance;

    engine::AssetPath BGMusic;                    // ordinary background track
    engine::AssetPath ChristmasMusic;             // seasonal track of Special levels
    engine::AssetPath Win;                        // win effect
    engine::AssetPath Btn;                        // button click
    engine::AssetPath WinGS;                      // seasonal win effect
    engine::Ref<PrefManager> pref;                // the store; the world's live one when unset
    engine::Ref<engine::AudioSource> audioSound;  // plays the effects; has no clip of its own
    engine::Ref<engine::AudioSource> audioMusic;  // plays the track

    // setting: the settings switch asks only to hear the track again; any
    // other call (re)starts the track for mode (2: seasonal, else ordinary).
    void PlayMusic(bool setting, int mode);
    // Overlaps any effect still sounding.
    void PlaySound(state which);
    void StopMusic();
    void StopSound();
    // The clip PlaySound would choose; empty for none.
    engine::AssetPath GetClip(state which) const;

    void Awake() override;
    void Start() override;

  private:
    PrefManager* Store() const;
    engine::AudioSource* Source(const engine::Ref<engine::AudioSource>& source, const char* field,
                                bool& warned) const;

    bool idle = false;
    mutable bool warnedSound = false, warnedMusic = false, warnedStore = false;
};
