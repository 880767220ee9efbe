#pragma once
// Whole-game scenarios: the built `rubout` program played headless by a
// script, judged by what it leaves in its data folder (the store, the
// analytics and notification logs) and by its screenshots.
//
// A headless run has its level in play about 0.5 s in (once remote
// configuration has answered), so scripts start touching the screen at
// kPlaying.
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "tests/app/child_process.h"
#include "tests/support/temp_dir.h"

namespace rubout::scenario {

namespace fs = std::filesystem;
using rubout_test::TempDir;
using test::ChildResult;

constexpr double kPlaying = 1.0;
// The loading screen's fill in runs that are about something other than
// the ads (those that name no consent answer or region).
// Long enough for the remote configuration to answer first, too short for
// any ad to load: no splash ad.
constexpr const char* kShortLoading = "0.4";
// One headless frame; the game's clock moves in these steps only.
constexpr double kFrame = 1.0 / 60.0;

struct Point {
    double x = 0, y = 0;  // reference-screen pixels, 1080x1920, origin top-left
};

// A finger move the level author recorded with a map ("Solution ..." children).
struct RecordedFinger {
    std::vector<Point> points;
    double seconds = 0.6;
    int answer = 0;  // a story step's answer button instead of points
};

// The strokes of `outcome` recorded in content/levels/Level <map>.json, in
// their order: the ones the map is played with, not its dab and scribble
// probes. Fails the test when the file holds none.
std::vector<RecordedFinger> RecordedStrokes(int map, const std::string& outcome);

// A script file's steps, built in the test.
class Script {
  public:
    // Down at the first point at `at`, a move every frame along the points
    // (spread by length, as a finger moves), and up at the last point
    // `seconds` later unless `release` is false. Returns the time of the up.
    double Stroke(double at, const std::vector<Point>& points, double seconds, bool release = true);
    double Stroke(double at, const RecordedFinger& finger, bool release = true) {
        return Stroke(at, finger.points, finger.seconds, release);
    }
    // The finger lifts at `p` (ends a stroke made with release false).
    void Up(double at, Point p);
    void Tap(double at, const std::string& path);
    void Background(double at, bool background);
    void Network(double at, bool reachable);
    void Notification(double at, const std::string& which);
    void Screenshot(double at, const fs::path& file);
    void Quit(double at);

    const nlohmann::json& Steps() const { return steps; }

  private:
    void Add(double at, nlohmann::json step);
    nlohmann::json steps = nlohmann::json::array();
};

struct AnalyticsEvent {
    double time = 0;
    std::string name;
    nlohmann::ordered_json parameters;  // in the order they were sent
};

// One run of the program on a data folder; the folder outlives it, so a
// second run can start from what the first one left.
struct GameRun {
    ChildResult result;
    fs::path data;

    bool Ok() const { return result.exitCode == 0 && !result.timedOut; }
    // Exit code, and the end of stderr, for failure messages.
    std::string Describe() const;

    std::vector<AnalyticsEvent> Analytics() const;
    std::vector<std::string> EventNames() const;
    // The first event of that name, if any.
    std::optional<AnalyticsEvent> Event(const std::string& name) const;
    // Every line of notifications.jsonl.
    std::vector<nlohmann::ordered_json> NotificationLines() const;
    // An int from prefs.sqlite3, or `missing` when it is not there.
    int StoredInt(const std::string& key, int missing = -1) const;
    std::string StoredString(const std::string& key) const;
};

// Runs rubout --headless --data-dir `data` with `args`, and with `script`
// when given (written next to the data folder). `env` adds to or replaces
// the environment (RUBOUT_CONTENT for an altered copy of the content).
GameRun RunGame(const fs::path& data, const std::vector<std::string>& args, const Script* script = nullptr,
                const std::map<std::string, std::string>& env = {});

// Event names as one line, for failure messages.
std::string Joined(const std::vector<std::string>& names);
// Whether `wanted` occur in `names` in this order (others may come between).
bool InOrder(const std::vector<std::string>& names, const std::vector<std::string>& wanted);

// A screenshot read back; fails the test when it cannot be read.
engine::Image ReadScreenshot(const fs::path& file);
// The pixel of a screenshot at a reference-screen point. Tests take their
// screenshots at half size (--size 540x960): quicker, and enough to see by.
engine::Rgba8 PixelAt(const engine::Image& shot, Point reference);
// Channels within `tolerance` of each other (RGB; alpha is always opaque).
bool SameColour(engine::Rgba8 a, engine::Rgba8 b, int tolerance = 2);
std::string ColourText(engine::Rgba8 c);

}  // namespace rubout::scenario
