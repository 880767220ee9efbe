// The first run of the game against its outside services: what remote
// configuration says when it answers, and what the game falls back to when
// the services cannot come up at all.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

TEST(Startup, ARemoteLevelListDecidesTheFirstLevelOfTheFirstRun) {
    // The loading scene hands over only once the fetch has answered, so the
    // catalogue is filled from the fetched list, not the in-app default.
    TempDir temp;
    const fs::path document = temp.Path() / "remote.json";
    std::ofstream(document) << R"({"parameters": {"LEVEL_LIST_112": "4,6,1,2,3,5,7,8,9,11,12,14,15"}})";
    GameRun run = RunGame(temp.Path() / "d", {"--remote-config", document.string(), "--frames", "120"});
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const auto names = run.EventNames();
    EXPECT_TRUE(InOrder(names, {"PLAY_LEVEL_001", "PLAY_MAP_004"})) << Joined(names);
    EXPECT_EQ(run.StoredInt("CurrentMap"), 4);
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
