#pragma once
// The command line of `rubout`.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rubout::app {

// What a run of `rubout` does: play, or one of the content tools.
enum class Command { Play, VerifyLevels, Validate, Record };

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
    // The remote-configuration document: a file, or an http:// or https://
    // address (its scheme in lower case).
    std::string remoteConfig;
    // What the player answers when asked to allow notifications: granted, refused or asked.
    std::string notificationPermission;
    // How the in-app review's request and launch end: none, no_play_store, network or internal.
    std::string reviewRequestError, reviewLaunchError;
    // The simulated ad network's behaviour file, read from where the player
    // stands; empty: the shipped content/services/ad_network.json.
    std::string adNetwork;
    // The consent form's answer given up front, and the device's region.
    std::string consent;
    std::string consentRegion;
    // Full-screen ads close by themselves after this many seconds.
    std::optional<int> adsAutoClose;
    // The loading screen's timed fill, in seconds, instead of the scene's.
    std::optional<double> loadingTime;
    // A fresh data folder starts at this normal level.
    std::optional<int> level;
    // Play the current map's recorded winning strokes as the finger would.
    bool playSolution = false;
    // The device reports no network from the start.
    bool offline = false;
    // Draw the check cells and patterns over the play area from the start.
    bool showGrid = false;
    // Put the ads test screen over the game scene.
    bool adsTest = false;
    // record: what the strokes drawn are saved as until a key says otherwise
    // (win, lose, scribble, second or dab).
    std::string recordKind = "win";
    // verify-levels: fail the run when the peak memory passes this many megabytes.
    std::optional<uint64_t> maxMemoryMb;
    // verify-levels: only these level-list names (all when empty).
    std::vector<std::string> onlyLevels;
};

// The numbers the command line takes, each with its range; a value outside
// it is refused, never clamped.
struct NumberRange {
    uint64_t min, max;
};
constexpr NumberRange kSeedRange{0, UINT64_MAX};
// Over six months of frames at 60 a second.
constexpr NumberRange kFramesRange{1, 1'000'000'000};
// CurrentLevel is an int that a win adds one to: this keeps it far from overflowing.
constexpr NumberRange kLevelRange{1, 1'000'000};
constexpr NumberRange kMaxMemoryMbRange{1, 1'048'576};
// An hour is longer than any ad runs.
constexpr NumberRange kAdsAutoCloseRange{1, 3600};

// The loading screen's fill: long enough to be seen, short enough to wait for.
constexpr double kLoadingTimeMin = 0.1, kLoadingTimeMax = 60;

// Either the options of a run, or the exit code of a run that ends here
// because help was asked for (exit 0, help on `out`) or the command line was
// wrong (exit 2, one line on `err` naming the flag).
struct ParsedOptions {
    std::optional<Options> options;
    int exitCode = 0;
};

// Without --seed, headless runs use 1 so they repeat, and window runs use
// the time. Without --data-dir, DefaultDataDir of the environment.
ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// What `record --kind` and its keys can save a stroke as.
bool IsRecordKind(std::string_view kind);

// $XDG_DATA_HOME/rubout, else $HOME/.local/share/rubout; empty when neither
// is usable. A relative XDG_DATA_HOME is ignored, as the XDG rules say.
std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace rubout::app
