// The first run of the game against its outside services: what remote
// configuration says when it answers, and what the game falls back to when
// the services cannot come up at all.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/platform/loopback_server.h"
#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

TEST(Startup, ARemoteLevelListDecidesTheFirstLevelOfTheFirstRun) {
    // The loading screen hands over after the fetch has answered (even the
    // short one these runs have), so the catalogue is filled from the
    // fetched list, not the in-app default.
    TempDir temp;
    const fs::path document = temp.Path() / "remote.json";
    std::ofstream(document) << R"({"parameters": {"LEVEL_LIST_112": "4,6,1,2,3,5,7,8,9,11,12,14,15"}})";
    GameRun run = RunGame(temp.Path() / "d", {"--remote-config", document.string(), "--frames", "120"});
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const auto names = run.EventNames();
    EXPECT_TRUE(InOrder(names, {"PLAY_LEVEL_001", "PLAY_MAP_004"})) << Joined(names);
    EXPECT_EQ(run.StoredInt("CurrentMap"), 4);
}

std::string LogText(const GameRun& run) {
    std::ifstream log(run.data / "log.txt");
    return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
}

TEST(Startup, AnAddressThatMayNotBeFetchedStartsTheGameOnItsDefaults) {
    // The command line lets these through (they look like web addresses);
    // the fetch refuses them, says why, and the first level comes from the
    // in-app level list.
    const struct {
        std::string url;
        const char* why;
    } cases[] = {
        {"http://admin:secret@127.0.0.1:9/rc.json", "user names in URLs are not accepted"},
        {"http://127.0.0.1:99999/rc.json", "port is not a number from 1 to 65535"},
        {"http://127.0.0.1/" + std::string(10000, 'x'), "the URL is longer than 2048 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir temp;
        GameRun run = RunGame(temp.Path() / "d", {"--remote-config", c.url, "--frames", "120"});
        ASSERT_TRUE(run.Ok()) << run.Describe();
        const std::string log = LogText(run);
        EXPECT_NE(log.find("remote config: fetch failed (Invalid)"), std::string::npos) << log;
        EXPECT_NE(log.find(c.why), std::string::npos);
        EXPECT_EQ(log.find("secret"), std::string::npos) << "a password in the address is never logged";
        EXPECT_TRUE(InOrder(run.EventNames(), {"PLAY_LEVEL_001", "PLAY_MAP_001"}))
            << Joined(run.EventNames());
    }
}

TEST(Startup, AServerThatNeverAnswersHoldsUpNeitherTheFramesNorTheFirstLevel) {
    testing_support::LoopbackServer silent({testing_support::LoopbackServer::kHold},
                                           std::chrono::seconds(30));
    TempDir temp;
    // Ten seconds of play: longer than the fetch may take, which the frames
    // never wait for.
    GameRun run = RunGame(temp.Path() / "d", {"--remote-config", silent.Url(), "--frames", "600"});
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const auto first = run.Event("PLAY_LEVEL_001");
    ASSERT_TRUE(first) << Joined(run.EventNames());
    // The loading screen waits at most its five seconds for the answer.
    EXPECT_LT(first->time, 5.5);
    // Never asked again while it is silent. Whether the one request has
    // reached the server is a race on a loaded machine: the headless run's
    // ten seconds pass in a fraction of a real one, and quitting never
    // waits for the fetch's worker to connect.
    EXPECT_LE(silent.Requests().size(), 1u);
}

TEST(Startup, WithTheServicesUnavailableTheShippedDefaultStillSellsHints) {
    // The in-app default sells hints for rewarded ads (the button shows from
    // level 4). The remote store never received it, so reads must still
    // find it: a player without free hints gets no free one, and the button
    // goes to the rewarded ads rather than to nowhere.
    TempDir temp;
    Script script;
    script.Tap(kPlaying, "Canvas/HUD/Bottom/HintSlot/Hint");
    script.Quit(kPlaying + 1.0);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "4", "--services-unavailable", "Missing"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    std::ifstream log(run.data / "log.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("TIPS_LEVEL_004"), std::string::npos) << "a sold hint was given away";
    EXPECT_EQ(text.find("no rewarded ads in this build"), std::string::npos);
}

}  // namespace
}  // namespace rubout::scenario
