// The start of a fresh game as a player sees it with the shipped loading
// screen: the bar and its label, the splash app-open ad, the on-resume ad
// after a long enough absence; and, on a network that never fills, the
// five full seconds, no ad, the load retries at their delays and a game
// that plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/content_root.h"
#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

// The ad card's backdrop.
constexpr engine::Rgba8 kAdBackdrop{0x0B, 0x10, 0x20, 255};

bool Greenish(engine::Rgba8 c) { return c.g > c.r + 40 && c.g > c.b + 40; }

TEST(LoadingScreen, AFreshStartShowsTheBarTheSplashAdAndAnOnResumeAdAfterALongAbsence) {
    TempDir temp;
    Script script;
    const fs::path bar = temp.Path() / "bar.png", splash = temp.Path() / "splash.png",
                   resumed = temp.Path() / "resumed.png";
    script.Screenshot(0.5, bar);
    script.Screenshot(3.0, splash);
    // Longer away than the shipped waitingInBackgroundShowOnresume asks (15 s).
    script.Background(10, true);
    script.Background(27, false);
    script.Screenshot(28, resumed);
    script.Quit(28.2);
    GameRun run = RunGame(temp.Path() / "d",
                          {"--consent", "accept-all", "--ads-auto-close", "3", "--size", "540x960"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    // The bar part-filled: green at its start, the bare track near its end,
    // and the label under it written.
    const engine::Image shot = ReadScreenshot(bar);
    EXPECT_TRUE(Greenish(PixelAt(shot, {150, 1500}))) << ColourText(PixelAt(shot, {150, 1500}));
    EXPECT_FALSE(Greenish(PixelAt(shot, {900, 1500}))) << ColourText(PixelAt(shot, {900, 1500}));
    int dark = 0;
    for (double x = 380; x <= 700; x += 2) {
        const engine::Rgba8 c = PixelAt(shot, {x, 1620});
        dark += c.r < 150 && c.g < 110;
    }
    EXPECT_GT(dark, 5) << "the label has glyphs";

    const std::vector<std::string> names = run.EventNames();
    EXPECT_TRUE(InOrder(names, {"AOA_SPLASH_112_ADS", "PLAY_LEVEL_001", "ONRESUME_112_ADS"}))
        << Joined(names);
    for (const fs::path& ad : {splash, resumed}) {
        SCOPED_TRACE(ad.filename().string());
        const engine::Image image = ReadScreenshot(ad);
        EXPECT_TRUE(SameColour(PixelAt(image, {540, 20}), kAdBackdrop, 6))
            << ColourText(PixelAt(image, {540, 20}));
    }
    // The splash ad came before the bar's end: every priority ad had loaded.
    const auto splashShown = run.Event("AOA_SPLASH_112_ADS");
    ASSERT_TRUE(splashShown);
    EXPECT_LT(splashShown->time, 5.0);
}

TEST(LoadingScreen, WithANetworkThatNeverFillsItEndsAtFiveSecondsWithNoAdAndTheGamePlays) {
    TempDir temp;
    // The shipped behaviour with no fill at all, every answer a second late.
    auto network =
        nlohmann::json::parse(std::ifstream(engine::ContentRoot() / "services" / "ad_network.json"));
    for (auto& [name, format] : network["formats"].items()) {
        format["fillRate"] = 0;
        format["latency"] = {1.0, 1.0};
    }
    const fs::path file = temp.Path() / "no-fill.json";
    std::ofstream(file) << network.dump(1);
    Script script;
    const double play = 6.0;
    const double up = script.Stroke(play, RecordedStrokes(1, "win").front());
    script.Quit(std::max(up + 6, 42.0));
    GameRun run =
        RunGame(temp.Path() / "d", {"--consent", "accept-all", "--ad-network", file.string()}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    const auto first = run.Event("PLAY_LEVEL_001");
    ASSERT_TRUE(first) << Joined(run.EventNames());
    EXPECT_GT(first->time, 5.1);
    EXPECT_LT(first->time, 5.4);
    const std::vector<std::string> names = run.EventNames();
    for (const std::string& n : names)
        EXPECT_FALSE(n.ends_with("_ADS") && !n.ends_with("_LOAD_FAIL")) << "an ad was shown: " << n;
    EXPECT_TRUE(InOrder(names, {"PLAY_LEVEL_001", "WIN_LEVEL_001"})) << Joined(names);

    // The one rewarded unit's failures, a second after each try: the tries
    // come 2, 4, 8 and 16 s after the failure before them.
    std::vector<double> fails;
    for (const auto& e : run.Analytics())
        if (e.name == "REWARDED_ADS_LOAD_FAIL") fails.push_back(e.time);
    ASSERT_GE(fails.size(), 5u) << Joined(names);
    for (size_t i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(fails[i] - fails[i - 1], (1 << i) + 1.0, 2 * kFrame);
    }
}

}  // namespace
}  // namespace rubout::scenario
