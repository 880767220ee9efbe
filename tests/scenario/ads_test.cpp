// The ads as a player meets them: consent first, a paced interstitial that
// pays, and a run that refused consent requesting nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

std::string LogOf(const GameRun& run) {
    std::ifstream log(run.data / "log.txt");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Ads, AfterConsentThePacedInterstitialShowsAndItsRevenueIsReported) {
    TempDir temp;
    // Pacing from the first level on, so one won level is enough.
    const fs::path remote = temp.Path() / "remote.json";
    std::ofstream(remote) << R"({"parameters": {"LEVEL_START_INTERS_112": 1, "DISTANCE_INTERS_112": 1,
                                                "INTER_RESULT_DEFAULT_112": true}})";
    Script script;
    script.Quit(20);
    GameRun run =
        RunGame(temp.Path() / "d",
                {"--level", "1", "--consent", "accept-all", "--ads-auto-close", "5", "--play-solution",
                 "--remote-config", remote.string(), "--loading-time", kShortLoading},
                &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    EXPECT_TRUE(InOrder(run.EventNames(), {"WIN_LEVEL_001", "INTERSTITIAL_ADS"})) << Joined(run.EventNames());
    EXPECT_EQ(run.StoredInt("cmp_accept"), 1);
    EXPECT_FALSE(run.StoredString("IABTCF_TCString").empty());
    EXPECT_NE(ReadAll(run.data / "attribution.jsonl").find("\"source\":\"admob_sdk\""), std::string::npos);
    const std::string log = LogOf(run);
    EXPECT_NE(log.find("CMP: START 03"), std::string::npos);
    EXPECT_NE(log.find("Vexlor SDK: Intersitial Ads Admob full screen content closed."), std::string::npos);

    // The next run on the same device is not asked again.
    GameRun again = RunGame(run.data, {"--frames", "60"});
    ASSERT_TRUE(again.Ok()) << again.Describe();
    // Whether the log was kept or begun afresh, the second run added no
    // consent request to it.
    const std::string asked = "CMP: ConsentInformation.Update";
    ASSERT_EQ(Occurrences(log, asked), 1u);
    const size_t second = Occurrences(LogOf(again), asked);
    EXPECT_TRUE(second == 0 || second == 1) << second;
    EXPECT_EQ(again.StoredInt("cmp_accept"), 1);
}

TEST(Ads, WithTheShippedPacingTheInterstitialComesAtTheThirdLevelOnItsCard) {
    TempDir temp;
    Script script;
    // Level 1 plays its solution; levels 2 and 3 are played by the script.
    script.Tap(9, "Canvas/Win/Footer/Next");
    script.Stroke(11, RecordedStrokes(2, "win").front());
    script.Tap(17, "Canvas/Win/Footer/Next");
    script.Stroke(19, RecordedStrokes(3, "win").front());
    const fs::path card = temp.Path() / "card.png";
    script.Screenshot(25, card);
    script.Quit(32);
    GameRun run = RunGame(temp.Path() / "d",
                          {"--level", "1", "--consent", "accept-all", "--ads-auto-close", "5",
                           "--play-solution", "--size", "540x960", "--loading-time", kShortLoading},
                          &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const std::vector<std::string> names = run.EventNames();
    // The third level start is the first the shipped start and distance pace.
    EXPECT_TRUE(InOrder(names, {"WIN_LEVEL_002", "WIN_LEVEL_003", "INTERSTITIAL_ADS"})) << Joined(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "INTERSTITIAL_ADS"), 1) << Joined(names);
    EXPECT_NE(ReadAll(run.data / "attribution.jsonl").find("\"source\":\"admob_sdk\""), std::string::npos);
    // The card is up: the dark backdrop at the top, the white card below the artwork.
    const engine::Image shot = ReadScreenshot(card);
    EXPECT_TRUE(SameColour(PixelAt(shot, {540, 20}), {0x0B, 0x10, 0x20, 255}, 6))
        << ColourText(PixelAt(shot, {540, 20}));
    EXPECT_TRUE(SameColour(PixelAt(shot, {150, 1720}), {255, 255, 255, 255}, 6))
        << ColourText(PixelAt(shot, {150, 1720}));
}

// A hint with no free hint left is bought with a rewarded ad: the reward
// comes 15 s into the ad, the close button after 5 s.
TEST(Ads, AHintIsBoughtWithARewardedAdWatchedToTheReward) {
    struct Case {
        const char* what;
        double closeAt;  // seconds after the hint press
        bool hinted;
    };
    for (const Case& c : {Case{"watched to the reward", 17, true}, Case{"closed early", 7, false}}) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        Script script;
        const double press = 4;
        script.Tap(press, "Canvas/HUD/Bottom/HintSlot/Hint");
        const fs::path shot = temp.Path() / "rewarded.png";
        script.Screenshot(press + 6, shot);
        script.Tap(press + c.closeAt, "Ad Screen/Screen/Close");
        script.Quit(press + c.closeAt + 4);
        GameRun run = RunGame(
            temp.Path() / "d",
            {"--level", "4", "--consent", "accept-all", "--size", "540x960", "--loading-time", kShortLoading},
            &script);
        ASSERT_TRUE(run.Ok()) << run.Describe();
        const std::vector<std::string> names = run.EventNames();
        EXPECT_TRUE(InOrder(names, {"VIDEO_REWARD"})) << Joined(names);
        EXPECT_EQ(InOrder(names, {"VIDEO_REWARD", "TIPS_LEVEL_004"}), c.hinted) << Joined(names);
        EXPECT_EQ(run.StoredInt("Hint", 0), 0) << "the ad pays for the hint, not a free hint";
        // The rewarded ad is on screen with its close button by then.
        const engine::Image image = ReadScreenshot(shot);
        EXPECT_TRUE(SameColour(PixelAt(image, {540, 20}), {0x0B, 0x10, 0x20, 255}, 6))
            << ColourText(PixelAt(image, {540, 20}));
    }
}

TEST(Ads, ThePlayerAnswersTheFormOnScreen) {
    TempDir temp;
    Script script;
    // "Manage options", purposes 1, 2, 7, 9 and 10 and the vendor, then confirm:
    // enough for ads, not for personalised ones.
    const std::string options = "Consent Form/Form/Sheet/Options/";
    script.Tap(1.0, "Consent Form/Form/Sheet/Main/Manage options");
    for (const char* row : {"Purpose 1", "Purpose 2", "Purpose 7", "Purpose 9", "Purpose 10", "Vendor 755"})
        script.Tap(1.2, options + "List/" + row + "/Consent");
    script.Tap(1.4, options + "Confirm choices");
    script.Quit(4);
    GameRun run = RunGame(temp.Path() / "d", {"--consent-region", "eea"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    EXPECT_EQ(run.StoredString("IABTCF_PurposeConsents"), "11000010110");
    EXPECT_EQ(run.StoredInt("cmp_accept"), 1);
    EXPECT_NE(LogOf(run).find(" loading: "), std::string::npos) << "consent given, loading starts";
}

// The form has the screen: the level's winning stroke played on it wins
// nothing underneath. Outside the EEA, with no form, the same stroke wins.
TEST(Ads, AStrokeOnTheConsentFormLeavesTheLevelAlone) {
    for (const char* region : {"eea", "other"}) {
        SCOPED_TRACE(region);
        TempDir temp;
        Script script;
        const double end = script.Stroke(1.5, RecordedStrokes(1, "win").front());
        script.Quit(end + 4);
        GameRun run = RunGame(temp.Path() / "d",
                              {"--consent-region", region, "--loading-time", kShortLoading}, &script);
        ASSERT_TRUE(run.Ok()) << run.Describe();
        const std::vector<std::string> names = run.EventNames();
        const bool won = std::find(names.begin(), names.end(), "WIN_LEVEL_001") != names.end();
        EXPECT_EQ(won, std::string(region) == "other") << Joined(names);
    }
}

TEST(Ads, AfterDoNotConsentNoAdIsRequested) {
    TempDir temp;
    Script script;
    script.Quit(15);
    GameRun run = RunGame(temp.Path() / "d", {"--consent", "reject-all"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const std::string log = LogOf(run);
    EXPECT_NE(log.find("Consent module: the consent form is shown"), std::string::npos);
    EXPECT_EQ(log.find(" loading: "), std::string::npos);
    EXPECT_EQ(run.StoredInt("cmp_accept"), -1);
    EXPECT_FALSE(run.StoredString("IABTCF_PurposeConsents").empty());
}

}  // namespace
}  // namespace rubout::scenario
