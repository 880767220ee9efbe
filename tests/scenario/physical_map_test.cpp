// Physical maps through the whole game: a recorded solution that wins, and
// a single stroke that cuts nothing useful, which puts the map back as it
// was for another try.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

TEST(PhysicalMap, ItsRecordedSolutionWinsAndMovesThePlayerOn) {
    TempDir temp;
    GameRun run = RunGame(temp.Path() / "d", {"--level", "5", "--play-solution"});
    ASSERT_TRUE(run.Ok()) << run.Describe();
    const auto names = run.EventNames();
    EXPECT_TRUE(InOrder(names, {"PLAY_LEVEL_005", "PLAY_MAP_005", "WIN_LEVEL_005", "WIN_MAP_005"}))
        << Joined(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "LOSE_LEVEL_005"), 0) << Joined(names);
    EXPECT_EQ(run.StoredInt("CurrentLevel"), 6);
}

TEST(PhysicalMap, AStrokeThatCutsNothingUsefulPutsTheMapBackWithoutNewEvents) {
    TempDir temp;
    const RecordedFinger restart = RecordedStrokes(9, "restart").at(0);
    Script script;
    // A fresh folder at level 9 first announces the chapter opened on the way.
    script.Tap(kPlaying - 0.3, "Canvas/NotiChapter/Panel/Close");
    script.Screenshot(kPlaying - 0.1, temp.Path() / "before.png");
    const double held = script.Stroke(kPlaying, restart, /*release=*/false);
    script.Screenshot(held + 0.1, temp.Path() / "cut.png");
    const double up = held + 0.1;
    script.Up(up, restart.points.back());
    script.Screenshot(up + 1.0, temp.Path() / "after.png");
    const double winStart = up + 2.0;
    const double winUp = script.Stroke(winStart, RecordedStrokes(9, "win").at(0));
    script.Quit(winUp + 10.0);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "9", "--size", "540x960"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    std::vector<std::string> beforeWin;
    for (const auto& e : run.Analytics())
        // The ads' own load reports come when the network answers, play or no play.
        if (e.time > kPlaying - kFrame && e.time < winStart && !e.name.ends_with("_ADS_LOAD_FAIL"))
            beforeWin.push_back(e.name);
    EXPECT_TRUE(beforeWin.empty()) << "putting the map back is no new play and no end: " << Joined(beforeWin);
    auto win = run.Event("WIN_LEVEL_009");
    ASSERT_TRUE(win) << "the map stayed in play for the next stroke: " << run.Describe();
    EXPECT_GT(win->time, winUp);

    // The cut shows while the finger is down, and is gone once the map is back.
    const engine::Image before = ReadScreenshot(temp.Path() / "before.png");
    const engine::Image cut = ReadScreenshot(temp.Path() / "cut.png");
    const engine::Image after = ReadScreenshot(temp.Path() / "after.png");
    int cutPoints = 0;
    for (double f = 0; f <= 0.8; f += 0.05) {
        const Point p{restart.points.front().x + (restart.points.back().x - restart.points.front().x) * f,
                      restart.points.front().y};
        if (!SameColour(PixelAt(before, p), PixelAt(cut, p), 10)) ++cutPoints;
        EXPECT_TRUE(SameColour(PixelAt(before, p), PixelAt(after, p)))
            << "at " << p.x << "," << p.y << ": " << ColourText(PixelAt(before, p)) << " became "
            << ColourText(PixelAt(after, p));
    }
    EXPECT_GT(cutPoints, 0) << "the stroke cut nothing that shows";
}

}  // namespace
}  // namespace rubout::scenario
