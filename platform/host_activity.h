#pragma once
// The host activity the game would run in on a phone: screens of the
// system the game asks it to start (so far only the Wi-Fi settings). Each
// request is recorded to <dataDir>/activities.jsonl
//   {"time":3.1,"action":"android.settings.WIFI_SETTINGS",
//    "categories":["android.intent.category.DEFAULT"],"flags":268435456,
//    "outcome":"recorded"}
// and, in the window, the Wi-Fi settings open the desktop's own network
// settings when a known settings program is installed ("opened", with the
// program), else the request is only recorded ("no settings program").
// Programs are started directly, never through a shell.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/jsonl_file.h"

namespace engine {
class World;
}

namespace platform {

constexpr const char* kActionWifiSettings = "android.settings.WIFI_SETTINGS";
constexpr const char* kCategoryDefault = "android.intent.category.DEFAULT";
constexpr int kFlagActivityNewTask = 0x10000000;

struct Intent {
    std::string action;
    std::vector<std::string> categories;
    int flags = 0;
};

// A desktop program that shows a settings screen, with its arguments.
struct SettingsProgram {
    std::vector<std::string> argv;
};

// The network-settings programs tried in turn, the first found on PATH wins.
std::vector<SettingsProgram> NetworkSettingsPrograms();

class ActivityHost {
  public:
    // systemOpen: start a settings program where one exists (the window).
    // `programs` replaces the known list (tests).
    ActivityHost(engine::World& world, const std::filesystem::path& dataDir, bool systemOpen,
                 std::vector<SettingsProgram> programs = NetworkSettingsPrograms());
    ~ActivityHost();
    ActivityHost(const ActivityHost&) = delete;
    ActivityHost& operator=(const ActivityHost&) = delete;

    void StartActivity(const Intent& intent);

    const std::vector<Intent>& Started() const { return started; }
    const std::filesystem::path& FilePath() const { return file.Path(); }

  private:
    // The outcome to record.
    std::string Launch(const Intent& intent);
    void ReapChildren();

    engine::World& world;
    JsonlFile file;
    bool systemOpen;
    std::vector<SettingsProgram> programs;
    std::vector<Intent> started;
    std::vector<pid_t> children;
};

}  // namespace platform
