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

// Keeps just the last 6000 bytes of stderr, since a played level can log a great deal and the
// failure is usually near the end: 10,000 bytes are shown from byte 4000 on. The size is compared
// first because the subtraction is unsigned and would wrap round for a shorter text.
std::string Describe(const ChildResult& r) {
    return "exit " + std::to_string(r.exitCode) + (r.timedOut ? " (timed out)" : "") + "\n--- stdout\n" +
           r.out + "--- stderr\n" + r.err.substr(r.err.size() > 6000 ? r.err.size() - 6000 : 0);
}

// Reads one JSON document per line and returns the event names in file order, so that a caller can
// compare positions. Parsing is told not to throw: a broken line gives a value that is no object
// and is skipped. An object without a name still adds an empty entry.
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
    // Lies below every real position, so a caller can test for "found" with a comparison against
    // 0.
    return -1;
}

TEST(PlaySolution, WinsLevelOneOnAFreshFolderAndEndsAfterTheWin) {
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    // The folder has to be new: `--level` stops the run when the folder already holds progress, as
    // the StartLevel test shows. Consent is given on the command line because nobody is there to
    // answer the form.
    ChildResult r = RunChild(RUBOUT_EXE,
                             {"--headless", "--level", "1", "--play-solution", "--consent", "reject-all",
                              "--data-dir", data.string()},
                             {}, kLimit);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    const std::vector<std::string> events = EventNames(data / "analytics.jsonl");
    const long play = IndexOf(events, "PLAY_LEVEL_001"), win = IndexOf(events, "WIN_LEVEL_001");
    // Checked before the comparison below, because a missing play event is -1 and any win at all
    // would then count as coming after it.
    ASSERT_GE(play, 0) << ReadFile(data / "analytics.jsonl");
    EXPECT_GT(win, play) << ReadFile(data / "analytics.jsonl");
    EXPECT_NE(r.err.find("a stop was requested"), std::string::npos) << "it ended by itself, after the win";
}

TEST(PlaySolution, PutsAwayANewChaptersAnnouncementAndWinsTheLevelBehindIt) {
    // Level 6 comes right after the first chapter opens, so its announcement
    // holds the level when it loads.
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    ChildResult r = RunChild(RUBOUT_EXE,
                             {"--headless", "--level", "6", "--play-solution", "--consent", "reject-all",
                              "--data-dir", data.string()},
                             {}, kLimit);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_NE(r.err.find("the chapter announcement is closed"), std::string::npos) << Describe(r);
    // The closed announcement alone would not prove that the level became playable behind it, so
    // the win itself has to be among the recorded events.
    EXPECT_GE(IndexOf(EventNames(data / "analytics.jsonl"), "WIN_LEVEL_006"), 0)
        << ReadFile(data / "analytics.jsonl");
}

TEST(PlaySolution, TappingNextOnTheWinPopupMovesToLevelTwo) {
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    const fs::path script = temp.Path() / "next.json";
    // Well after the win popup shows (boot, one stroke, the win sequence).
    WriteFile(script, R"([{"at": 25, "tap": "Canvas/Win/Footer/Next"}, {"at": 26, "quit": true}])");
    // The script runs beside `--play-solution`: the solution wins the level, and the script then
    // taps the popup. Quitting one second after the tap leaves about 60 frames for the move to
    // level 2 to be made and stored.
    ChildResult r =
        RunChild(RUBOUT_EXE,
                 // Answered at once, so the consent form does not cover the win popup.
                 // The splash app-open ad that follows closes by itself.
                 {"--headless", "--level", "1", "--play-solution", "--consent", "accept-all",
                  "--ads-auto-close", "3", "--script", script.string(), "--data-dir", data.string()},
                 {}, kLimit);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    // Opened only after the program has ended, so what is read is what a next start would find.
    auto store = engine::KeyValueStore::Open(data);
    ASSERT_TRUE(store);
    // The fallback of -1 is no level number, so a key that was never written cannot pass for
    // progress.
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), 2);
}

TEST(PlaySolution, ALevelThatCannotStartFailsTheRunInsteadOfHanging) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    // No map to load: no level will ever be played.
    fs::remove_all(content / "levels");
    ChildResult r =
        RunChild(RUBOUT_EXE, {"--headless", "--play-solution", "--data-dir", (temp.Path() / "d").string()},
                 {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    // Exit code 1 means that the program gave up by itself; a run that waited for a level for good
    // would be cut off at kLimit instead.
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.err.find("--play-solution: no level started playing"), std::string::npos) << Describe(r);
}

TEST(StartLevel, AFolderWithProgressStopsTheRunAndKeepsIt) {
    TempDir temp;
    const fs::path data = temp.Path() / "d";
    {
        // A short first run lets the program create the folder and its store, and the test then
        // writes the progress into it. The inner block destroys this store object before the next
        // child opens the same folder.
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
    // The level is still 6, so the refused start neither reset the progress nor put the requested
    // 3 in its place.
    EXPECT_EQ(engine::KeyValueStore::Open(data)->GetInt("CurrentLevel", -1), 6);
}

TEST(Validate, ABrokenLevelIsReportedWithItsFileAndPointer) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0001.json";
    auto document = nlohmann::json::parse(ReadFile(level));
    // The level data list of the root's Map loses its entries.
    std::string pointer;
    // A reference into the document, so the edit below changes what is written back to the file.
    auto& components = document["objects"][0]["components"];
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]["type"] == "Map") {
            // Builds the JSON pointer from the index where the Map is found, so the order of the
            // components in the level file may change without breaking the expectation. With the
            // Map at index 2 it would be /objects/0/components/2/fields/dataMapWin.
            components[i]["fields"]["dataMapWin"] = "1,0";
            pointer = "/objects/0/components/" + std::to_string(i) + "/fields/dataMapWin";
        }
    // If no Map was found, nothing was edited and the run below would be checking sound content,
    // so the test stops here.
    ASSERT_FALSE(pointer.empty()) << "Level 0001 has its Map on the root";
    WriteFile(level, document.dump(2));

    ChildResult r = RunChild(RUBOUT_EXE, {"validate"}, {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("levels/Level 0001.json: at " + pointer + ": dataMapWin"), std::string::npos)
        << Describe(r);
}

TEST(Validate, AGameSceneThatIsNotWiredNamesTheMissingReference) {
    // The game asserts its wiring; validate is where a broken scene file is
    // named, before anyone plays it.
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path scene = content / "scenes" / "game.json";
    auto document = nlohmann::json::parse(ReadFile(scene));
    bool removed = false;
    // Looks at the scene's root objects only, not at their children. Erasing by key returns how
    // many members were removed, so `removed` is true only if the field was really there to take
    // out.
    for (auto& object : document["objects"])
        for (auto& c : object["components"])
            if (c["type"] == "MapController") removed = c["fields"].erase("uicon") == 1;
    // Guards the setup: if the controller moves or the field is renamed, the test fails at this
    // point and not with a puzzling validate result.
    ASSERT_TRUE(removed) << "the game scene has a root MapController with its uicon";
    WriteFile(scene, document.dump(2));

    ChildResult r = RunChild(RUBOUT_EXE, {"validate"}, {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("scenes/game.json: MapController.uicon is not set"), std::string::npos)
        << Describe(r);
}

// The JSON pointer of the Text component of the object at `path` ("Canvas/HUD/...") in a scene.
std::string TextPointer(const nlohmann::json& scene, const std::string& path) {
    // Walks down the tree one name at a time and extends the pointer with each index it passes. If
    // "Canvas" were root 2, "HUD" its child 0 and the Text that object's component 1, the result
    // would be /objects/2/children/0/components/1. The first sibling with a matching name is
    // taken, and an empty string means that a name or the Text was not found.
    std::string pointer = "/objects";
    const nlohmann::json* level = &scene["objects"];
    const nlohmann::json* object = nullptr;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        // No object yet means the first name, which is looked up among the scene's roots. Each
        // later name goes one level down, into the children of the object just found; that object
        // must have a "children" entry, because reading a missing key from a const JSON value is
        // not allowed.
        if (object) {
            level = &(*object)["children"];
            pointer += "/children";
        }
        // Cleared only after `level` was taken from it. If the parent stayed set, the search loop
        // would not run at all and the parent would pass for the match.
        object = nullptr;
        for (size_t i = 0; i < level->size() && !object; ++i)
            if ((*level)[i].value("name", "") == name) {
                object = &(*level)[i];
                pointer += "/" + std::to_string(i);
            }
        if (!object) return "";
    }
    // Needs a path with at least one name; an empty one would leave `object` null at this point.
    const auto& components = (*object)["components"];
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]["type"] == "Text") return pointer + "/components/" + std::to_string(i);
    return "";
}

TEST(Validate, ATextTooLongForItsLabelNamesTheLabelTheKeyAndTheLanguage) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    // Map 1's instruction in English, and the sound switch's word in
    // Russian, each far too long for its box at any size.
    auto lengthen = [&](const fs::path& table, const std::string& key, const std::string& language) {
        auto document = nlohmann::json::parse(ReadFile(content / table));
        // Both tables keep a row's key under "Level", also the one whose keys are words such as
        // "Sound".
        for (auto& row : document["ListMap"])
            if (row["Level"] == key) {
                std::string text = row[language];
                // Each round appends the text to itself, so five rounds make 32 copies with 31
                // spaces between them: 10 characters grow to 351.
                for (int i = 0; i < 5; ++i) text += " " + text;
                row[language] = text;
            }
        WriteFile(content / table, document.dump(2));
    };
    lengthen("text/lang_levels.json", "1", "English");
    lengthen("text/lang_ui.json", "Sound", "Russian");
    // The pointers are worked out from the scene, so objects may be reordered without touching the
    // expected messages. The paths themselves have to stay.
    const auto scene = nlohmann::json::parse(ReadFile(content / "scenes" / "game.json"));
    const std::string instruction = TextPointer(scene, "Canvas/HUD/TopBar/Instruction/Text");
    const std::string sound = TextPointer(scene, "Canvas/Setting/Pop/Card/Sound/Label");
    ASSERT_FALSE(instruction.empty());
    ASSERT_FALSE(sound.empty());

    ChildResult r = RunChild(RUBOUT_EXE, {"validate"}, {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    // The box size is part of the expected text, so a change to this label's box in the scene has
    // to be made here as well. The message for the sound label stops before the size.
    EXPECT_NE(r.err.find("scenes/game.json: at " + instruction +
                         ": Canvas/HUD/TopBar/Instruction/Text: \"1\" of text/lang_levels.json in English "
                         "does not fit its 912 x 98 box even at size"),
              std::string::npos)
        << Describe(r);
    EXPECT_NE(r.err.find("scenes/game.json: at " + sound +
                         ": Canvas/Setting/Pop/Card/Sound/Label: \"Sound\" of text/lang_ui.json in Russian "
                         "does not fit"),
              std::string::npos)
        << Describe(r);
    // Only what was made too long: the other languages of those rows still fit.
    EXPECT_EQ(r.err.find("\"1\" of text/lang_levels.json in French"), std::string::npos) << Describe(r);
    EXPECT_EQ(r.err.find("\"Sound\" of text/lang_ui.json in English"), std::string::npos) << Describe(r);
}

TEST(VerifyLevels, ALevelThatDoesNotWinIsAMismatch) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0001.json";
    std::string text = ReadFile(level);
    // Its winning strokes and its undone stroke swap outcomes: the content is
    // still sound, but the level answers each the other way round. Its dab and
    // scribble keep theirs: a winning dab would be broken content instead.
    auto document = nlohmann::json::parse(text);
    // A std::function and not `auto`, because the lambda calls itself for the children and
    // captures its own name by reference to do so.
    std::function<void(nlohmann::json&)> swap = [&](nlohmann::json& object) {
        for (auto& c : object["components"])
            if (c["type"] == "RecordedStroke" && c["fields"].value("check", "").empty()) {
                // Copied before either edit. Reading the field again for the second test would
                // find the "undone" just written and turn it back into "win".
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
    // Exit code 1 is for a level that was replayed and answered differently from its record;
    // content that cannot be used at all gives 2, as in the next test.
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.out.find("Level 0001 win: expected win, got undone"), std::string::npos) << Describe(r);
    EXPECT_NE(r.out.find("Level 0001 undone: expected undone, got win"), std::string::npos) << Describe(r);
    // The memory figure is printed even when strokes mismatch.
    EXPECT_NE(r.out.find("peak memory"), std::string::npos) << Describe(r);
}

TEST(VerifyLevels, ALevelWithoutAWinningStrokeStopsTheRunAsBrokenContent) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0001.json";
    auto document = nlohmann::json::parse(ReadFile(level));
    // Does not look at `check`, unlike the swap in the test before, so no stroke with the outcome
    // "win" is left anywhere under the roots.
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
    // The missing win has to be noticed while the content is being checked: a single replayed
    // stroke would already have written a result line to stdout.
    EXPECT_EQ(r.out, "") << "nothing was replayed";
}

// Level 0001 with a copy of its winning strokes recorded as a probe.
fs::path ContentWithWinAsProbe(const fs::path& where, const char* check, const char* outcome) {
    fs::path content = CopyContent(where);
    const fs::path level = content / "levels" / "Level 0001.json";
    auto document = nlohmann::json::parse(ReadFile(level));
    std::function<void(nlohmann::json&)> copyWin = [&](nlohmann::json& object) {
        auto& components = object["components"];
        // `n` is fixed before the loop because the loop appends to the list it walks. With the
        // live size, a probe whose outcome is again "win" would be found and copied in its turn,
        // and the loop would never end.
        for (size_t i = 0, n = components.size(); i < n; ++i)
            if (components[i]["type"] == "RecordedStroke" &&
                components[i]["fields"].value("outcome", "") == "win") {
                // A full copy, made before the append. The recorded stroke itself stays unchanged,
                // so the level keeps its win, and nothing points into the list when push_back
                // moves its elements.
                nlohmann::json probe = components[i];
                probe["fields"]["outcome"] = outcome;
                probe["fields"]["check"] = check;
                components.push_back(probe);
            }
        if (object.contains("children"))
            for (auto& child : object["children"]) copyWin(child);
    };
    for (auto& object : document["objects"]) copyWin(object);
    WriteFile(level, document.dump(2));
    return content;
}

TEST(VerifyLevels, AProbeThatDoesNotAnswerAsRecordedIsAMismatch) {
    // The winning rub replayed as a "scribble" that should be undone: it wins,
    // so the probe fails and the level is not proved.
    TempDir temp;
    fs::path content = ContentWithWinAsProbe(temp.Path(), "scribble", "undone");
    ChildResult r = RunChild(RUBOUT_EXE, {"verify-levels", "--only", "Level 0001"},
                             {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    // The original win still replays as recorded; one probe that answers otherwise is enough to
    // leave the level unproved and the exit code at 1.
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.out.find("Level 0001 scribble: expected undone, got win"), std::string::npos) << Describe(r);
    EXPECT_NE(r.out.find("Level 0001: not proved"), std::string::npos) << Describe(r);
}

TEST(VerifyLevels, ADabRecordedAsAWinIsBrokenContent) {
    TempDir temp;
    fs::path content = ContentWithWinAsProbe(temp.Path(), "dab", "win");
    ChildResult r = RunChild(RUBOUT_EXE, {"verify-levels", "--only", "Level 0001"},
                             {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    // Exit code 2, where the scribble probe above gives 1: a dab marked as a win is refused for
    // what the record says, whatever a replay would answer.
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find("Level 0001: a dab is recorded as winning"), std::string::npos) << Describe(r);
}

TEST(VerifyLevels, AnEraseMapWithoutASecondWinningPathIsNotProved) {
    // A drawn map and a physical one lose their second path; a story step
    // never needs one, since it is answered with a button. A map that has
    // everything lists its wins first and its probes last.
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    for (const char* name : {"Level 0001", "Level 0003"}) {
        const fs::path level = content / "levels" / (std::string(name) + ".json");
        auto document = nlohmann::json::parse(ReadFile(level));
        auto& children = document["objects"][0]["children"];
        // Erasing gives back the iterator to the next element and makes the old one invalid, so
        // the step forward is part of the assignment and the loop header has none. The search
        // covers the root's direct children only.
        for (auto it = children.begin(); it != children.end();)
            it = it->value("name", "") == "Check Second" ? children.erase(it) : std::next(it);
        WriteFile(level, document.dump(1));
    }
    // Four levels in one run: 0001 and 0003 have lost their second path, 0007 is the story step
    // that needs none, and 0002 is untouched and shows the full list.
    ChildResult r = RunChild(RUBOUT_EXE,
                             {"verify-levels", "--only", "Level 0001", "--only", "Level 0003", "--only",
                              "Level 0007", "--only", "Level 0002"},
                             {{"RUBOUT_CONTENT", content.string()}}, kLimit);
    // One unproved level is enough for exit code 1, yet the run goes on and reports the other
    // levels too.
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    // The last two entries end in a newline, which pins the whole rest of the line: a further
    // outcome after "lose" on level 0007 would fail the check.
    for (const char* line :
         {"Level 0001 second: expected a recorded stroke, got none",
          "Level 0003 second: expected a recorded stroke, got none", "Level 0001: not proved",
          "Level 0003: not proved", "Level 0007: proved win, lose\n",
          "Level 0002: proved win, second win, lose, undone, dab undone, scribble lose\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << '\n' << Describe(r);
}

TEST(VerifyLevels, AMemoryLimitBelowThePeakFailsTheRun) {
    // No content folder is set, so the program uses the one it finds by itself. A limit of 1 MB is
    // below what any run of the program needs, which makes the outcome certain.
    ChildResult r =
        RunChild(RUBOUT_EXE, {"verify-levels", "--only", "Level 0001", "--max-memory-mb", "1"}, {}, kLimit);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    // The stroke itself is reported as ok, so the exit code of 1 comes from the memory limit and
    // not from a mismatch.
    EXPECT_NE(r.out.find("Level 0001 win: ok"), std::string::npos) << Describe(r);
    EXPECT_NE(r.err.find("is over the limit of 1 MB"), std::string::npos) << Describe(r);
}

}  // namespace
}  // namespace rubout::test
