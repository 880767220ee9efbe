#pragma once
// Scripted input: what a headless run does and when.
//
// A script file is a JSON array of steps. Each step has `at` (seconds since
// the start of the run) and exactly one action:
//
//   {"at": 1.0, "pointer": "down", "x": 540, "y": 900}   also "move" and "up";
//                                    x, y in reference-screen pixels
//                                    (1080x1920, origin top-left)
//   {"at": 2.0, "tap": "Path/To/Button"}
//   {"at": 3.0, "background": true}    or false: the app comes back
//   {"at": 4.0, "network": false}
//   {"at": 5.0, "screenshot": "f.png"}
//   {"at": 6.0, "quit": true}
//   {"at": 7.0, "message": {"from": "sender-id", "data": {"k": "v"}}}
//                                    a push message from the server
//   {"at": 8.0, "notification": "LevelNoti"}
//                                    the player taps a scheduled reminder (by
//                                    position "0", name or title) and the app
//                                    comes back to the foreground
//
// Steps may be written in any order; they run by `at`, and steps with the
// same `at` in the order written.
//
// A script comes from outside the game, so it is read within bounds: at most
// kMaxScriptBytes, nested at most kMaxScriptDepth deep, and `at` from 0 to
// kMaxScriptSeconds, so no script can make a run that never ends.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/math.h"
#include "engine/input/pointer_event.h"

namespace engine {

inline constexpr size_t kMaxScriptBytes = size_t{16} << 20;
inline constexpr int kMaxScriptDepth = 16;
// An hour of simulated play: far longer than any test or recording needs.
inline constexpr double kMaxScriptSeconds = 3600;

struct PointerStep {
    PointerKind kind = PointerKind::Move;
    Vec2 position;  // reference-screen pixels
};
struct TapStep {
    std::string path;  // as for World::Find
};
struct BackgroundStep {
    bool background = false;
};
struct NetworkStep {
    bool reachable = true;
};
struct ScreenshotStep {
    std::string file;
};
struct QuitStep {};
struct NotificationStep {
    std::string which;
};
struct MessageStep {
    std::string from;
    std::vector<std::pair<std::string, std::string>> data;
};

using ScriptAction = std::variant<PointerStep, TapStep, BackgroundStep, NetworkStep, ScreenshotStep, QuitStep,
                                  MessageStep, NotificationStep>;

struct ScriptStep {
    double at = 0;
    ScriptAction action;
    size_t index = 0;  // where the step stands in the file, for messages
};

struct Script {
    std::string file;
    std::vector<ScriptStep> steps;  // sorted by `at`
};

// Parses a script. On any problem it returns nothing and adds one error per
// problem found, each naming `file`, the JSON path of the step or member
// ("/3/x") and what is wrong.
std::optional<Script> ParseScript(std::string_view json, std::string file, std::vector<ContentError>& errors);

// Reads and parses a script file; a file that cannot be read is an error too.
std::optional<Script> LoadScript(const std::filesystem::path& file, std::vector<ContentError>& errors);

// "pointer down", "tap", ... for messages.
std::string DescribeAction(const ScriptAction& action);

}  // namespace engine
