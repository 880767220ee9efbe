// The game on a device that loses its network: the watch's popup over the
// level, the erase tool standing still until the network is back, the
// Wi-Fi settings asked of the host activity, and a network that flaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

constexpr const char* kSettingsButton = "Ads/No Internet/Popup/Panel/Settings";
// The popup panel's paper, where no text or picture lies on it.
constexpr engine::Rgba8 kPaper{255, 245, 227, 255};

std::vector<nlohmann::json> JsonLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

int CountInLog(const fs::path& data, const std::string& text) {
    std::ifstream in(data / "log.txt");
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
    return n;
}

TEST(Connectivity, OfflineThePopupHaltsTheEraseToolUntilTheNetworkIsBack) {
    TempDir temp;
    const RecordedFinger lose = RecordedStrokes(2, "lose").at(0);
    Script script;
    const double offlineStroke = script.Stroke(kPlaying, lose);
    script.Screenshot(offlineStroke + 0.2, temp.Path() / "offline.png");
    script.Tap(offlineStroke + 0.3, kSettingsButton);
    const double back = offlineStroke + 1.5;
    script.Network(back, true);
    const double onlineStroke = script.Stroke(back + 0.2, lose);
    script.Quit(onlineStroke + 1.5);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "2", "--offline", "--size", "540x960"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    auto lost = run.Event("LOSE_LEVEL_002");
    ASSERT_TRUE(lost) << Joined(run.EventNames());
    EXPECT_GT(lost->time, onlineStroke) << "the stroke made offline erased nothing";

    // The popup is up over the level: its panel's cream, not the sky.
    const engine::Image shot = ReadScreenshot(temp.Path() / "offline.png");
    EXPECT_TRUE(SameColour(PixelAt(shot, {180, 1200}), kPaper, 12)) << ColourText(PixelAt(shot, {180, 1200}));

    const auto activities = JsonLines(run.data / "activities.jsonl");
    ASSERT_EQ(activities.size(), 1u);
    EXPECT_EQ(activities[0]["action"], "android.settings.WIFI_SETTINGS");
    EXPECT_EQ(activities[0]["flags"], 0x10000000);
    EXPECT_EQ(CountInLog(run.data, "no internet: the popup shows"), 1);
    EXPECT_EQ(CountInLog(run.data, "internet is back: the popup hides"), 1);
    // The fetch that failed offline is made again once the network is back.
    EXPECT_GE(CountInLog(run.data, "the device has no network"), 1);
    EXPECT_EQ(CountInLog(run.data, "Fetch completed successfully"), 1);
}

TEST(Connectivity, ANetworkThatFlapsEveryStepLeavesNoStalePopup) {
    TempDir temp;
    Script script;
    int switches = 0;
    for (double at = kPlaying; at < kPlaying + 10; at += kFrame, ++switches)
        script.Network(at, switches % 2 == 1);
    script.Network(kPlaying + 10.1, true);
    script.Screenshot(kPlaying + 10.3, temp.Path() / "after.png");
    script.Quit(kPlaying + 10.4);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "2", "--size", "540x960"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const int shown = CountInLog(run.data, "no internet: the popup shows");
    EXPECT_GT(shown, 100);
    EXPECT_LE(shown, switches / 2 + 1);
    EXPECT_EQ(CountInLog(run.data, "internet is back: the popup hides"), shown);
    const engine::Image shot = ReadScreenshot(temp.Path() / "after.png");
    EXPECT_FALSE(SameColour(PixelAt(shot, {180, 1200}), kPaper, 12))
        << ColourText(PixelAt(shot, {180, 1200}));
}

}  // namespace
}  // namespace rubout::scenario
