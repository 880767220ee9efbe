#pragma once
// The command line of `rubout`.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace rubout::app {

// What a run of `rubout` does: play, or one of the content tools.
enum class Command { Play, VerifyLevels, Validate };

struct Options {
    Command command = Command::Play;
    bool headless = false;
    std::filesystem::path dataDir;
    uint64_t seed = 1;
    std::optional<std::filesystem::path> script;
    std::optional<uint64_t> frames;
    // A PNG of the last frame, written when the run ends.
    std::optional<std::filesystem::path> screenshot;
    // Pixels of the headless frame (the reference screen unless given).
    int width = 1080, height = 1920;
    // The device language (a code such as "ja" or a locale such as "fr_FR.UTF-8").
    std::string lang;
    // The outside services report this dependency status instead of "available".
    std::string servicesUnavailable;
    // The remote-configuration document: a file or an http URL.
    std::string remoteConfig;
    // What the player answers when asked to allow notifications: granted, refused or asked.
    std::string notificationPermission;
    // A fresh data folder starts at this normal level.
    std::optional<int> level;
    // Play the current map's recorded winning strokes as the finger would.
    bool playSolution = false;
    // verify-levels: fail the run when the peak memory passes this many megabytes.
    std::optional<uint64_t> maxMemoryMb;
    // verify-levels: only these level-list names (all when empty).
    std::vector<std::string> onlyLevels;
};

// Either the options of a run, or the exit code of a run that ends here
// because help was asked for or the command line was wrong (the message is
// already written to `out` or `err`). A --level below 1 is a content-kind
// mistake (exit 2), like a broken script.
struct ParsedOptions {
    std::optional<Options> options;
    int exitCode = 0;
};

// Without --seed, headless runs use 1 so they repeat, and window runs use
// the time. Without --data-dir, DefaultDataDir of the environment.
ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// $XDG_DATA_HOME/rubout, else $HOME/.local/share/rubout; empty when neither
// is usable. A relative XDG_DATA_HOME is ignored, as the XDG rules say.
std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace rubout::app
