#include "tests/scenario/scenario_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "engine/content/content_root.h"
#include "engine/store/key_value_store.h"

namespace rubout::scenario {
namespace {

using namespace std::chrono_literals;

// A sanitizer build plays a level in about a second; a hang still fails.
constexpr auto kRunLimit = 120s;

// A file that cannot be opened reads as empty text, so a log that was never written yields no
// events and Describe still works after an early exit.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parsing is told not to throw: a broken line is reported as a test failure and skipped, and the
// lines after it are still returned.
std::vector<nlohmann::ordered_json> JsonLines(const fs::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        auto parsed = nlohmann::ordered_json::parse(line, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << file << ": not JSON: " << line;
        if (!parsed.is_discarded()) lines.push_back(std::move(parsed));
    }
    return lines;
}

// Pads to four digits, so map 7 gives "Level 0007.json". The size check keeps the unsigned
// subtraction from wrapping for numbers of five digits or more.
std::string LevelFileName(int map) {
    std::string digits = std::to_string(map);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return "Level " + digits + ".json";
}

}  // namespace

std::vector<RecordedFinger> RecordedStrokes(int map, const std::string& outcome) {
    const fs::path file = engine::ContentRoot() / "levels" / LevelFileName(map);
    auto document = nlohmann::json::parse(ReadText(file), nullptr, false);
    if (document.is_discarded()) {
        ADD_FAILURE() << file << " is not readable JSON";
        return {};
    }
    std::vector<std::pair<int, RecordedFinger>> found;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") != "RecordedStroke") continue;
            const auto& fields = component.at("fields");
            if (fields.value("outcome", "") != outcome) continue;
            // A probe shares its outcome with ordinary strokes but is no way to play the map.
            if (!fields.value("check", "").empty()) continue;
            RecordedFinger finger;
            for (const auto& p : fields.value("points", nlohmann::json::array()))
                finger.points.push_back({p.at(0).get<double>(), p.at(1).get<double>()});
            finger.seconds = fields.value("seconds", finger.seconds);
            finger.answer = fields.value("answer", 0);
            found.emplace_back(fields.value("order", 0), std::move(finger));
        }
        for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
    };
    for (const auto& object : document.value("objects", nlohmann::json::array())) walk(object);
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RecordedFinger> strokes;
    for (auto& [order, finger] : found) strokes.push_back(std::move(finger));
    EXPECT_FALSE(strokes.empty()) << file << " records no \"" << outcome << "\" stroke";
    return strokes;
}

// Steps are kept in the order they were added and are not sorted by time here.
void Script::Add(double at, nlohmann::json step) {
    step["at"] = at;
    steps.push_back(std::move(step));
}

// Spreads a stroke over `seconds` at even speed, one step per frame, and returns the time of its
// last step. Ten frames give a down, nine moves and a final step at the last point. Without
// `release` that final step is a move, so the finger stays down until the caller adds Up.
double Script::Stroke(double at, const std::vector<Point>& points, double seconds, bool release) {
    if (points.empty()) {
        ADD_FAILURE() << "a stroke needs at least one point";
        return at;
    }
    // Distance travelled up to each point. For (0,0), (30,0), (30,10) this is 0, 30, 40; fraction
    // 0.9 then aims at 36, which lies 0.6 into the second leg, at (30,6).
    std::vector<double> along{0};
    for (size_t i = 1; i < points.size(); ++i)
        along.push_back(along.back() +
                        std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    auto pointAt = [&](double fraction) {
        const double target = fraction * along.back();
        size_t i = 1;
        while (i + 1 < along.size() && along[i] < target) ++i;
        // Reached for a single-point stroke, which has no leg to interpolate on.
        if (i >= points.size()) return points.back();
        const double span = along[i] - along[i - 1];
        // Two equal neighbouring points make a leg of length zero; taking its end avoids dividing
        // by zero.
        const double t = span > 0 ? (target - along[i - 1]) / span : 1;
        return Point{points[i - 1].x + (points[i].x - points[i - 1].x) * t,
                     points[i - 1].y + (points[i].y - points[i - 1].y) * t};
    };
    auto pointer = [](const char* kind, Point p) {
        return nlohmann::json{{"pointer", kind}, {"x", p.x}, {"y", p.y}};
    };
    Add(at, pointer("down", points.front()));
    const int moves = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    for (int i = 1; i < moves; ++i)
        Add(at + i * kFrame, pointer("move", pointAt(static_cast<double>(i) / moves)));
    Add(at + seconds, pointer(release ? "up" : "move", points.back()));
    return at + seconds;
}

void Script::Up(double at, Point p) { Add(at, {{"pointer", "up"}, {"x", p.x}, {"y", p.y}}); }
void Script::Tap(double at, const std::string& path) { Add(at, {{"tap", path}}); }
void Script::Background(double at, bool background) { Add(at, {{"background", background}}); }
void Script::Network(double at, bool reachable) { Add(at, {{"network", reachable}}); }
void Script::Notification(double at, const std::string& which) { Add(at, {{"notification", which}}); }
void Script::Screenshot(double at, const fs::path& file) { Add(at, {{"screenshot", file.string()}}); }
void Script::Quit(double at) { Add(at, {{"quit", true}}); }

// Meant for failure messages: keeps the last 4000 characters of stderr, where the reason for an
// exit usually stands, and adds the whole analytics log.
std::string GameRun::Describe() const {
    const std::string& err = result.err;
    return "exit " + std::to_string(result.exitCode) + (result.timedOut ? " (timed out)" : "") +
           "\n--- stderr (end)\n" + err.substr(err.size() > 4000 ? err.size() - 4000 : 0) +
           "--- analytics\n" + ReadText(data / "analytics.jsonl");
}

std::vector<AnalyticsEvent> GameRun::Analytics() const {
    std::vector<AnalyticsEvent> events;
    for (const auto& line : JsonLines(data / "analytics.jsonl"))
        events.push_back({line.value("time", 0.0), line.value("name", ""),
                          line.value("parameters", nlohmann::ordered_json::object())});
    return events;
}

std::vector<std::string> GameRun::EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : Analytics()) names.push_back(e.name);
    return names;
}

// Returns a copy of the first match. After a replay PLAY_LEVEL_002 occurs twice, and this gives
// the earlier one.
std::optional<AnalyticsEvent> GameRun::Event(const std::string& name) const {
    for (auto& e : Analytics())
        if (e.name == name) return e;
    return std::nullopt;
}

std::vector<nlohmann::ordered_json> GameRun::NotificationLines() const {
    return JsonLines(data / "notifications.jsonl");
}

int GameRun::StoredInt(const std::string& key, int missing) const {
    auto store = engine::KeyValueStore::Open(data);
    return store->HasKey(key) ? store->GetInt(key, missing) : missing;
}

std::string GameRun::StoredString(const std::string& key) const {
    return engine::KeyValueStore::Open(data)->GetString(key);
}

GameRun RunGame(const fs::path& data, const std::vector<std::string>& args, const Script* script,
                const std::map<std::string, std::string>& env) {
    std::vector<std::string> all{"--headless", "--data-dir", data.string()};
    all.insert(all.end(), args.begin(), args.end());
    // A fresh device in the EEA is asked for consent first, and the form
    // covers the game. Runs about something else play where no form is
    // needed; the ads tests say which region and answer they want.
    const bool consentGiven = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--consent" || a == "--consent-region";
    });
    if (!consentGiven) {
        all.push_back("--consent-region");
        all.push_back("other");
    }
    // Those runs have no use for the loading screen's five seconds either,
    // nor for an app-open ad over the level at start or at every return:
    // their network's app-open units never fill, and the loading screen
    // hands over once the remote configuration has answered.
    auto given = [&args](const char* flag) {
        return std::find(args.begin(), args.end(), flag) != args.end();
    };
    if (!consentGiven && !given("--loading-time")) {
        all.push_back("--loading-time");
        all.push_back(kShortLoading);
    }
    if (!consentGiven && !given("--ad-network")) {
        auto network =
            nlohmann::json::parse(ReadText(engine::ContentRoot() / "services" / "ad_network.json"));
        network["formats"]["app_open"]["fillRate"] = 0;
        const fs::path file = data.parent_path() / (data.filename().string() + "-ad-network.json");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << network.dump(1);
        all.push_back("--ad-network");
        all.push_back(file.string());
    }
    if (script) {
        const fs::path file = data.parent_path() / (data.filename().string() + "-script.json");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << script->Steps().dump(1);
        all.push_back("--script");
        all.push_back(file.string());
    }
    return {test::RunChild(RUBOUT_EXE, all, env, kRunLimit), data};
}

std::string Joined(const std::vector<std::string>& names) {
    std::string line;
    for (const auto& n : names) line += (line.empty() ? "" : " ") + n;
    return line;
}

// Other names may stand in between, but each wanted name uses up its match: A, A is found in A, B,
// A, while B, A, A is not. An empty list is in order.
bool InOrder(const std::vector<std::string>& names, const std::vector<std::string>& wanted) {
    auto at = names.begin();
    for (const auto& w : wanted) {
        at = std::find(at, names.end(), w);
        if (at == names.end()) return false;
        ++at;
    }
    return true;
}

engine::Image ReadScreenshot(const fs::path& file) {
    engine::Image image;
    std::string error;
    EXPECT_TRUE(engine::ReadImage(file, image, error)) << file << ": " << error;
    return image;
}

// Scales to the screenshot's own size and truncates: in a 540 by 960 shot, (600,680) reads pixel
// (300,340). Points are expected to lie inside the reference area, as nothing is clamped here.
engine::Rgba8 PixelAt(const engine::Image& shot, Point reference) {
    return shot.At(static_cast<int>(reference.x * shot.width / 1080),
                   static_cast<int>(reference.y * shot.height / 1920));
}

// Each channel is judged on its own and the tolerance is inclusive: with 10, values 100 and 110
// match but 100 and 111 do not. Alpha plays no part.
bool SameColour(engine::Rgba8 a, engine::Rgba8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string ColourText(engine::Rgba8 c) {
    return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace rubout::scenario
