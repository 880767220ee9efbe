#pragma once
// The command line of `rubout`.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace rubout::app {

struct Options {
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
};

// Either the options of a run, or the exit code of a run that ends here
// because help was asked for or the command line was wrong (the message is
// already written to `out` or `err`).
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
