// The level designer's tools played through the whole program: the grid
// overlay in screenshots and in the log, and `rubout record` saving what a
// script draws into a copy of the content, confirmed by a replay.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/test_folders.h"
#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

using test::CopyContent;
using test::ReadFile;
using test::WriteFile;

// Level 1's grid at the reference screen: cell (column, row) has its
// middle at (120 + 120 column, 380 + 120 row).
Point Cell(int column, int row) { return {120.0 + 120 * column, 380.0 + 120 * row}; }

int Greenness(engine::Rgba8 c) { return c.g - c.r; }
int Amberness(engine::Rgba8 c) { return (c.r + c.g) / 2 - c.b; }
int Blueness(engine::Rgba8 c) { return c.b - c.g; }
int Brightness(engine::Rgba8 c) { return c.r + c.g + c.b; }

// Back and forth over a box, `spacing` apart, as a finger rubs.
std::vector<Point> Zigzag(double left, double right, double top, double bottom, double spacing) {
    std::vector<Point> points;
    bool down = true;
    for (double x = left; x <= right + 0.01; x += spacing) {
        points.push_back({x, down ? top : bottom});
        points.push_back({x, down ? bottom : top});
        down = !down;
    }
    return points;
}

TEST(GridOverlay, ColoursTheMapsCellsAndTheCellsTheStrokeMarks) {
    TempDir temp;
    // A no-mask fence on level 1, in cell (5, 8).
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0001.json";
    auto document = nlohmann::ordered_json::parse(ReadFile(level));
    document["objects"][0]["children"].push_back(
        {{"name", "Fence"},
         {"layer", 9},
         {"position", {1.8, -4.2}},
         {"components",
          {{{"type", "BoxCollider2D"}, {"fields", {{"size", {1.0, 1.0}}, {"isTrigger", true}}}}}}});
    WriteFile(level, document.dump(1));

    Script script;
    script.Screenshot(kPlaying + 0.2, temp.Path() / "still.png");
    // A stroke held over cells (1, 1) and (2, 1), where the picture asks nothing.
    const double held = script.Stroke(kPlaying + 0.5, {Cell(1, 1), Cell(2, 1)}, 0.4, false);
    script.Screenshot(held + 0.1, temp.Path() / "held.png");
    script.Quit(held + 0.2);
    const std::map<std::string, std::string> env{{"RUBOUT_CONTENT", content.string()}};
    GameRun plain = RunGame(temp.Path() / "plain", {"--level", "1", "--size", "540x960"}, &script, env);
    ASSERT_TRUE(plain.Ok()) << plain.Describe();
    const engine::Image without = ReadScreenshot(temp.Path() / "still.png");
    const engine::Image heldWithout = ReadScreenshot(temp.Path() / "held.png");
    GameRun grid =
        RunGame(temp.Path() / "grid", {"--level", "1", "--size", "540x960", "--show-grid"}, &script, env);
    ASSERT_TRUE(grid.Ok()) << grid.Describe();
    const engine::Image with = ReadScreenshot(temp.Path() / "still.png");
    const engine::Image heldWith = ReadScreenshot(temp.Path() / "held.png");

    struct Case {
        const char* what;
        Point at;
        int (*measure)(engine::Rgba8);
    };
    const Case cases[] = {
        {"a cell of the cloud, to rub out, turns green", Cell(3, 3), Greenness},
        {"a cell of the house, to keep, turns amber", Cell(1, 7), Amberness},
        {"the fence's cell shows no-mask dots", {710, 1330}, Blueness},
    };
    for (const Case& c : cases)
        EXPECT_GT(c.measure(PixelAt(with, c.at)), c.measure(PixelAt(without, c.at)) + 15)
            << c.what << ": " << ColourText(PixelAt(without, c.at)) << " -> "
            << ColourText(PixelAt(with, c.at));
    // The stroke's cells light up; they look as before without the grid.
    // (Read clear of the finger, where the eraser shows.)
    for (Point cell : {Cell(1, 1), Cell(2, 1)}) {
        cell = {cell.x - 40, cell.y + 45};
        EXPECT_GT(Brightness(PixelAt(heldWith, cell)), Brightness(PixelAt(with, cell)) + 20)
            << ColourText(PixelAt(with, cell)) << " -> " << ColourText(PixelAt(heldWith, cell));
        EXPECT_TRUE(SameColour(PixelAt(heldWithout, cell), PixelAt(without, cell), 8));
    }
}

TEST(GridOverlay, NamesThePatternEachReleaseMatched) {
    struct Case {
        int level;  // level = map for these
        const char* outcome;
        const char* logged;
        bool announced = false;  // a new chapter is announced over it first
    };
    const Case cases[] = {
        {1, "win", "grid: map 1 released over"},
        {1, "win", "the win pattern held"},
        {1, "undone", "neither pattern held: taken back"},
        {2, "lose", "the lose pattern held"},
        {9, "restart", "the activation pattern was broken: restart", true},
        {9, "win", "the activation pattern let it through", true},
    };
    for (const Case& c : cases) {
        TempDir temp;
        Script script;
        double at = kPlaying;
        if (c.announced) {
            script.Tap(at, "Canvas/NotiChapter/Panel/Close");
            at += 0.5;
        }
        for (const RecordedFinger& finger : RecordedStrokes(c.level, c.outcome))
            at = script.Stroke(at, finger) + 0.3;
        script.Quit(at + 0.5);
        GameRun run =
            RunGame(temp.Path() / "d", {"--level", std::to_string(c.level), "--show-grid"}, &script);
        ASSERT_TRUE(run.Ok()) << run.Describe();
        const std::string log = ReadFile(run.data / "log.txt");
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.level << " " << c.outcome << ": " << c.logged;
    }
}

// The map file's document with the children named `name` left out.
nlohmann::ordered_json Without(nlohmann::ordered_json document, const std::string& name) {
    auto& children = document["objects"][0]["children"];
    for (auto it = children.begin(); it != children.end();)
        it = it->value("name", "") == name ? children.erase(it) : std::next(it);
    return document;
}

// The fields of the only child named `name`; fails the test when there is not exactly one.
nlohmann::ordered_json StrokeFields(const nlohmann::ordered_json& document, const std::string& name) {
    nlohmann::ordered_json found;
    int count = 0;
    for (const auto& child : document["objects"][0]["children"])
        if (child.value("name", "") == name) {
            found = child["components"][0]["fields"];
            ++count;
        }
    EXPECT_EQ(count, 1) << name;
    return found;
}

TEST(Record, ASecondPathIsSavedAfterItsReplayWinsAndTheRestOfTheMapStays) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0001.json";
    const std::string before = ReadFile(level);

    Script script;
    // A first take up and down the cloud; once its win has played out and
    // the map is back, a closer one, which replaces it.
    const double first = script.Stroke(kPlaying, Zigzag(300, 780, 450, 830, 80), 1.5);
    const double up = script.Stroke(first + 5, Zigzag(300, 780, 450, 830, 60), 2.0);
    script.Quit(up + 1);
    GameRun run = RunGame(temp.Path() / "d", {"record", "--level", "1", "--kind", "second"}, &script,
                          {{"RUBOUT_CONTENT", content.string()}});
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const std::string saved1 = "record: Level 0001 second: saved 1 stroke as \"Check Second\", replayed: win";
    const size_t at = run.result.out.find(saved1);
    EXPECT_NE(at, std::string::npos) << run.result.out;
    EXPECT_NE(run.result.out.find(saved1, at + 1), std::string::npos) << "the second take too\n"
                                                                      << run.result.out;

    const auto saved = nlohmann::ordered_json::parse(ReadFile(level));
    const auto fields = StrokeFields(saved, "Check Second");
    EXPECT_EQ(fields.value("check", ""), "second");
    EXPECT_EQ(fields.value("outcome", ""), "win");
    EXPECT_GT(fields["points"].size(), 10u) << "the stroke as the finger went, not only its ends";
    EXPECT_NEAR(fields.value("seconds", 0.0), 2.0, 0.1);
    // Only the second path changed, and the file keeps the content's layout.
    EXPECT_EQ(Without(saved, "Check Second"), Without(nlohmann::ordered_json::parse(before), "Check Second"));
    EXPECT_EQ(ReadFile(level), saved.dump(1, ' ', true) + "\n");
    for (const auto& entry : fs::directory_iterator(level.parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left behind: " << entry.path();

    test::ChildResult verify =
        test::RunChild(RUBOUT_EXE, {"verify-levels", "--only", "Level 0001"},
                       {{"RUBOUT_CONTENT", content.string()}}, std::chrono::seconds(120));
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

TEST(Record, ATakeThatDoesNotAnswerAsItsKindLeavesTheMapAsItWas) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0001.json";
    const std::string before = ReadFile(level);
    Script script;
    // A short rub of the cloud is taken back: no win to save.
    const double up = script.Stroke(kPlaying, RecordedStrokes(1, "undone").front());
    script.Quit(up + 1);
    GameRun run = RunGame(temp.Path() / "d", {"record", "--level", "1"}, &script,
                          {{"RUBOUT_CONTENT", content.string()}});
    EXPECT_EQ(run.result.exitCode, 1) << run.Describe();
    EXPECT_NE(run.result.out.find("record: Level 0001 win: not saved: the replay gave undone"),
              std::string::npos)
        << run.result.out;
    EXPECT_EQ(ReadFile(level), before);
}

TEST(Record, AMapWithoutAFileIsRefusedBeforeTheGameStarts) {
    TempDir temp;
    GameRun run = RunGame(temp.Path() / "d", {"record", "--level", "99"});
    EXPECT_EQ(run.result.exitCode, 2) << run.Describe();
    EXPECT_NE(run.result.err.find("record: there is no map 99"), std::string::npos) << run.result.err;
    EXPECT_NE(run.result.err.find("tools/level/new_map.py 99 starts one"), std::string::npos)
        << run.result.err;
}

TEST(Record, AScribbleKeepsWhatTheMapAnsweredInPlaceOfTheOldOne) {
    TempDir temp;
    fs::path content = CopyContent(temp.Path());
    const fs::path level = content / "levels" / "Level 0002.json";
    Script script;
    // Over the whole play area: it rubs the sun too, which loses map 2.
    const double up = script.Stroke(kPlaying, Zigzag(80, 1000, 340, 1500, 70), 4.0);
    script.Quit(up + 1);
    GameRun run = RunGame(temp.Path() / "d", {"record", "--level", "2", "--kind", "scribble"}, &script,
                          {{"RUBOUT_CONTENT", content.string()}});
    ASSERT_TRUE(run.Ok()) << run.Describe();
    EXPECT_NE(run.result.out.find("replayed: lose"), std::string::npos) << run.result.out;
    const auto fields = StrokeFields(nlohmann::ordered_json::parse(ReadFile(level)), "Check Scribble");
    EXPECT_EQ(fields.value("check", ""), "scribble");
    EXPECT_EQ(fields.value("outcome", ""), "lose");
}

}  // namespace
}  // namespace rubout::scenario
