// The banners as a player meets them: the result banner over the win
// popup's footer arriving open and folded by its button, the play banner
// at the bottom of the next level, a tap on it that leaves the app and
// comes back; and the ads test screen driving the formats by name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

std::string LogOf(const GameRun& run) {
    std::ifstream log(run.data / "log.txt");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
}

// The strip's own colour, just under its top edge in the middle.
constexpr Point kStripTop{540, 1760};
const engine::Rgba8 kStrip{247, 247, 252, 255};

TEST(Banners, TheResultBannerOpensOverTheFooterAndThePlayBannerSitsUnderTheNextLevel) {
    TempDir temp;
    Script script;
    // Level 1 plays its solution and is won at about 6.5 s.
    script.Tap(7.6, "Ad Screen/Banners/Banner Bottom/Collapse");
    script.Tap(8.2, "Canvas/Win/Footer/Next");
    const fs::path play = temp.Path() / "play.png";
    script.Screenshot(19.5, play);
    script.Tap(20, "Ad Screen/Banners/Banner Bottom");
    script.Quit(23);
    GameRun run = RunGame(temp.Path() / "d",
                          {"--level", "1", "--consent", "accept-all", "--ads-auto-close", "3",
                           // A short loading screen: no splash ad comes over the level.
                           "--loading-time", "0.4", "--play-solution", "--size", "540x960"},
                          &script);
    ASSERT_TRUE(run.Ok()) << "the open banner's button, the next button over the folded banner and the "
                             "banner itself could all be tapped: "
                          << run.Describe();
    const std::string log = LogOf(run);
    EXPECT_NE(log.find("Vexlor SDK: Banner Ads Admob recorded an impression."), std::string::npos);
    EXPECT_NE(log.find("Vexlor SDK: Banner Ads Admob was clicked."), std::string::npos);
    // Back from the link, the collapsible banner on screen is asked for afresh.
    const size_t clicked = log.find("Vexlor SDK: Banner Ads Admob was clicked.");
    const size_t asked = log.rfind("Vexlor SDK: Banner Ads Admob  loading: BANNER_COLLAP_PLAY_112");
    EXPECT_TRUE(clicked != std::string::npos && asked != std::string::npos && asked > clicked);
    EXPECT_TRUE(SameColour(PixelAt(ReadScreenshot(play), kStripTop), kStrip, 4))
        << ColourText(PixelAt(ReadScreenshot(play), kStripTop));
}

TEST(Banners, TheAdsTestScreenShowsAndHidesUnitsByName) {
    TempDir temp;
    Script script;
    script.Tap(4, "Ads Test/Canvas/Banner/Show");
    const fs::path shown = temp.Path() / "shown.png";
    script.Screenshot(6, shown);
    script.Tap(6.2, "Ads Test/Canvas/Native/Show");
    script.Tap(7, "Ads Test/Canvas/Banner/Hide");
    const fs::path hidden = temp.Path() / "hidden.png";
    script.Screenshot(7.5, hidden);
    script.Tap(8, "Ads Test/Canvas/Interstitial/Show");
    script.Quit(12);
    GameRun run = RunGame(temp.Path() / "d",
                          {"--ads-test", "--consent", "accept-all", "--ads-auto-close", "3", "--loading-time",
                           "0.4", "--size", "540x960"},
                          &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const std::string log = LogOf(run);
    EXPECT_NE(log.find("Showing Native Overlay ad."), std::string::npos);
    EXPECT_NE(log.find("Hiding Native Overlay ad."), std::string::npos);
    EXPECT_NE(log.find("Vexlor SDK: Intersitial Ads Admob full screen content closed."), std::string::npos);
    EXPECT_TRUE(SameColour(PixelAt(ReadScreenshot(shown), {540, 1692}), kStrip, 4))
        << "the open collapsible banner: " << ColourText(PixelAt(ReadScreenshot(shown), {540, 1692}));
    EXPECT_FALSE(SameColour(PixelAt(ReadScreenshot(hidden), {540, 1692}), kStrip, 4)) << "hidden again";
}

}  // namespace
}  // namespace rubout::scenario
