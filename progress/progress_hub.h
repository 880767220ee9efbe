#pragma once
// The progress layer's connections in one world: the key-value store the app
// opened, remote configuration once the services layer is up, what the
// device tells us, and the one live store, audio manager and persistent
// root. The app adds it before the loading scene is built:
//
//   world.AddSubsystem<ProgressHub>(&store);
//
// Every hook may stay empty; the layer then does without (no vibration, no
// test mode, the frame rate left to the renderer).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/subsystem.h"

namespace engine {
class KeyValueStore;
}
class AudioManager;
class NotDestroyOnLoad;
class PrefManager;
class RemoteValues;

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
};

class ProgressHub final : public engine::Subsystem {
  public:
    // The store must outlive the world; null keeps nothing between runs.
    // Text tables and chapter files are read below contentRoot (empty: the
    // game's content folder).
    explicit ProgressHub(engine::KeyValueStore* store, std::filesystem::path contentRoot = {});

    engine::KeyValueStore* Store() const { return store; }
    const std::filesystem::path& ContentRoot() const { return contentRoot; }

    // Not owned; whoever connects it clears it (nullptr) before it goes.
    void SetRemoteValues(RemoteValues* values) { remote = values; }
    RemoteValues* Remote() const { return remote; }

    // The version string a first run stamps into the store.
    const std::string& AppVersion() const { return appVersion; }
    void SetAppVersion(std::string version) { appVersion = std::move(version); }

    // A locale or language code ("fr_FR.UTF-8", "fr", "zh-Hans") that stands
    // for the device language; without one the process locale decides.
    void SetDeviceLanguage(std::string code) { deviceLanguage = std::move(code); }
    // The override, else the first non-empty of LC_ALL, LC_MESSAGES, LANG.
    std::string DeviceLocale() const;

    // The local date now (the hook, else the system clock).
    LocalDate Today() const;

    std::function<void(int milliseconds)> vibrate;
    // The UI's test mode, which hides every ad.
    std::function<bool()> testMode;
    // Vertical sync off and this many frames a second.
    std::function<void(int framesPerSecond)> requestFrameRate;
    std::function<LocalDate()> today;

    // The live instances; each component fills its own slot.
    engine::Ref<PrefManager> pref;
    engine::Ref<AudioManager> audio;
    engine::Ref<NotDestroyOnLoad> keeper;

  private:
    engine::KeyValueStore* store;
    std::filesystem::path contentRoot;
    RemoteValues* remote = nullptr;
    std::string appVersion;
    std::optional<std::string> deviceLanguage;
};
