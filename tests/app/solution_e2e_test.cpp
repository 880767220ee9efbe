// The tools on the built program: winning a level by its recorded solution,
// and the content checks' command lines.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/store/key_value_store.h"
#include "test_folders.h"

namespace rubout::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 180s;  // a sanitizer build plays a level slowly; a hang still fails

std::string Describe(const ChildResult& r) {
    return "exit " + std::to_string(r.exitCode) + (r.timedOut ? " (timed out)" : "") + "\n--- stdout\n" +
           r.out + "--- stderr\n" + r.err.substr(r.err.size() > 6000 ? r.err.size() - 6000 : 0);
}

std::vector<std::string> EventNames(const fs::path& analytics) {
    std::vector<std::string> names;
    std::istringstream lines(ReadFile(analytics));
    for (std::string line; std::getline(lines, line);)
        if (auto event = nlohmann::json::parse(line, nullptr, false); event.is_object())
            names.push_back(event.value("name", ""));
    return names;
}

// Where `name` first comes in `names`, or -1.
long IndexOf(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<long>(i);
    return -1;
}

TEST(PlaySolution, WinsLevelOneOnAFreshFolderAndEndsAfterTheWin) {
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    ChildResult r =
        RunChild(RUBOUT_EXE, {"--headless", "--level", "1", "--play-solution", "--data-dir", data.string()},
                 {}, kLimit);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    const std::vector<std::string> events = EventNames(data / "analytics.jsonl");
    const long play = IndexOf(events, "PLAY_LEVEL_001"), win = IndexOf(events, "WIN_LEVEL_001");
    ASSERT_GE(play, 0) << ReadFile(data / "analytics.jsonl");
    EXPECT_GT(win, play) << ReadFile(data / "analytics.jsonl");
    EXPECT_NE(r.err.find("a stop was requested"), std::string::npos) << "it ended by itself, after the win";
}

TEST(PlaySolution, PutsAwayANewChaptersAnnouncementAndWinsTheLevelBehindIt) {
    // Level 6 comes right after the first chapter opens, so its announcement
    // holds the level when it loads.
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    ChildResult r =
        RunChild(RUBOUT_EXE, {"--headless", "--level", "6", "--play-solution", "--data-dir", data.string()},
                 {}, kLimit);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_NE(r.err.find("the chapter announcement is closed"), std::string::npos) << Describe(r);
    EXPECT_GE(IndexOf(EventNames(data / "analytics.jsonl"), "WIN_LEVEL_006"), 0)
        << ReadFile(data / "analytics.jsonl");
}

TEST(PlaySolution, TappingNextOnTheWinPopupMovesToLevelTwo) {
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    const fs::path script = temp.Path() / "next.json";
    // Well after the win popup shows (boot, one stroke, the win sequence).
    WriteFile(script, R"([{"at": 25, "tap": "Canvas/Win/Footer/Next"}, {"at": 26, "quit": true}])");
    ChildResult r = RunChild(RUBOUT_EXE,
                             {"--headless", "--level", "1", "--play-solution", "--script", script.string(),
                              "--data-dir", data.string()},
                             {}, kLimit);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    auto store = engine::KeyValueStore::Open(data);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), 2);
}

TEST(PlaySolution, ALevelThatCannotStartFailsTheRunInsteadOfHanging) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    // No game scene to reach: no level will ever be played.
    WriteFile(content / "scenes" / "game.json", R"({"objects": [{"name": "Game"}]})");
    ChildResult r =
        RunChild(RUBOUT_EXE, {"--headless", "--play-solution", "--data-dir", (temp.Path() / "d").string()},
                 {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.err.find("--play-solution: no level started playing"), std::string::npos) << Describe(r);
}

TEST(StartLevel, AFolderWithProgressStopsTheRunAndKeepsIt) {
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    {
        ChildResult first =
            RunChild(RUBOUT_EXE, {"--headless", "--frames", "2", "--data-dir", data.string()}, {}, kLimit);
        ASSERT_EQ(first.exitCode, 0) << Describe(first);
        auto store = engine::KeyValueStore::Open(data);
        store->SetInt("CurrentLevel", 6);
    }
    ChildResult r = RunChild(
        RUBOUT_EXE, {"--headless", "--level", "3", "--frames", "2", "--data-dir", data.string()}, {}, kLimit);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.err.find("already holds progress at level 6"), std::string::npos) << r.err;
    EXPECT_EQ(engine::KeyValueStore::Open(data)->GetInt("CurrentLevel", -1), 6);
}

TEST(Validate, ABrokenLevelIsReportedWithItsFileAndPointer) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0001.json";
    auto document = nlohmann::json::parse(ReadFile(level));
    // The level data list of the root's Map loses its entries.
    std::string pointer;
    auto& components = document["objects"][0]["components"];
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]["type"] == "Map") {
            components[i]["fields"]["dataMapWin"] = "1,0";
            pointer = "/objects/0/components/" + std::to_string(i) + "/fields/dataMapWin";
        }
    ASSERT_FALSE(pointer.empty()) << "Level 0001 has its Map on the root";
    WriteFile(level, document.dump(2));

    ChildResult r = RunChild(RUBOUT_EXE, {"validate"}, {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("levels/Level 0001.json: at " + pointer + ": dataMapWin"), std::string::npos)
        << Describe(r);
}

TEST(VerifyLevels, ALevelThatDoesNotWinIsAMismatch) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0001.json";
    std::string text = ReadFile(level);
    // Its winning strokes and its undone stroke swap outcomes: the content is
    // still sound, but the level answers each the other way round.
    auto document = nlohmann::json::parse(text);
    std::function<void(nlohmann::json&)> swap = [&](nlohmann::json& object) {
        for (auto& c : object["components"])
            if (c["type"] == "RecordedStroke") {
                const std::string outcome = c["fields"].value("outcome", "");
                if (outcome == "win") c["fields"]["outcome"] = "undone";
                if (outcome == "undone") c["fields"]["outcome"] = "win";
            }
        if (object.contains("children"))
            for (auto& child : object["children"]) swap(child);
    };
    for (auto& object : document["objects"]) swap(object);
    WriteFile(level, document.dump(2));

    ChildResult r = RunChild(RUBOUT_EXE, {"verify-levels", "--only", "Level 0001"},
                             {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.out.find("Level 0001 win: expected win, got undone"), std::string::npos) << Describe(r);
    EXPECT_NE(r.out.find("Level 0001 undone: expected undone, got win"), std::string::npos) << Describe(r);
    EXPECT_NE(r.out.find("peak memory"), std::string::npos) << Describe(r);
}

TEST(VerifyLevels, ALevelWithoutAWinningStrokeStopsTheRunAsBrokenContent) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0001.json";
    auto document = nlohmann::json::parse(ReadFile(level));
    std::function<void(nlohmann::json&)> retag = [&](nlohmann::json& object) {
        for (auto& c : object["components"])
            if (c["type"] == "RecordedStroke" && c["fields"].value("outcome", "") == "win")
                c["fields"]["outcome"] = "lose";
        if (object.contains("children"))
            for (auto& child : object["children"]) retag(child);
    };
    for (auto& object : document["objects"]) retag(object);
    WriteFile(level, document.dump(2));

    ChildResult r = RunChild(RUBOUT_EXE, {"verify-levels", "--only", "Level 0001"},
                             {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(
        r.err.find("levels/Level 0001.json: at /objects/0: the map has no RecordedStroke of outcome \"win\""),
        std::string::npos)
        << Describe(r);
    EXPECT_EQ(r.out, "") << "nothing was replayed";
}

TEST(VerifyLevels, AMemoryLimitBelowThePeakFailsTheRun) {
    ChildResult r =
        RunChild(RUBOUT_EXE, {"verify-levels", "--only", "Level 0001", "--max-memory-mb", "1"}, {}, kLimit);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.out.find("Level 0001 win: ok"), std::string::npos) << Describe(r);
    EXPECT_NE(r.err.find("is over the limit of 1 MB"), std::string::npos) << Describe(r);
}

}  // namespace
}  // namespace rubout::test
