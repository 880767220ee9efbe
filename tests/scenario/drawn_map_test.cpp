// Drawn maps played through the whole game: a loss and its replay, an
// attempt that is taken back, the win with its timing and the way on to the
// next level, what the player sees while rubbing, and that only rubbing out
// the whole of what must go wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "tests/app/test_folders.h"
#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

constexpr const char* kLoseReplay = "Canvas/HUD/Bottom/LoseBar/Replay";
constexpr const char* kWinNext = "Canvas/Win/Footer/Next";
constexpr const char* kAnnouncementClose = "Canvas/NotiChapter/Panel/Close";
// The end-of-level sequences: a win hands over 0.1 + 0.5 + 2.5 s after it is
// declared (plus the map's extra wait), a loss 0.5 s after.
constexpr double kWinSequence = 3.1;
constexpr double kLoseSequence = 0.5;

Point Along(const RecordedFinger& finger, double fraction) {
    const Point a = finger.points.front(), b = finger.points.back();
    return {a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction};
}

// Back and forth over a box, `spacing` apart from top to bottom.
std::vector<Point> Rub(double left, double right, double top, double bottom, double spacing) {
    std::vector<Point> points;
    bool rightwards = true;
    for (double y = top;; y = std::min(y + spacing, bottom)) {
        points.push_back({rightwards ? left : right, y});
        points.push_back({rightwards ? right : left, y});
        rightwards = !rightwards;
        if (y >= bottom) break;
    }
    return points;
}

bool HasEndOfLevelEvent(const std::vector<std::string>& names) {
    for (const auto& n : names)
        if (n.starts_with("WIN_") || n.starts_with("LOSE_")) return true;
    return false;
}

TEST(DrawnMap, ALossShowsTheLoseBarWhoseReplayPlaysTheSameLevelAgain) {
    TempDir temp;
    Script script;
    const double release = script.Stroke(kPlaying, RecordedStrokes(2, "lose").at(0));
    const double replayAt = release + 1.5;
    script.Tap(replayAt, kLoseReplay);
    script.Quit(replayAt + 0.5);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "2"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    const auto names = run.EventNames();
    EXPECT_TRUE(InOrder(names, {"PLAY_LEVEL_002", "LOSE_LEVEL_002", "LOSE_MAP_002", "REPLAY_LEVEL002",
                                "REPLAY_MAP002", "PLAY_LEVEL_002"}))
        << Joined(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "WIN_LEVEL_002"), 0) << Joined(names);
    auto lose = run.Event("LOSE_LEVEL_002");
    ASSERT_TRUE(lose);
    EXPECT_NEAR(lose->time - release, kLoseSequence, 2 * kFrame);
    EXPECT_EQ(run.StoredInt("CurrentLevel"), 2) << "a loss does not move the player on";

    // While the level is in play the lose bar is hidden: its replay cannot be tapped.
    Script early;
    early.Tap(kPlaying, kLoseReplay);
    GameRun playing = RunGame(temp.Path() / "early", {"--level", "2"}, &early);
    EXPECT_EQ(playing.result.exitCode, 1) << playing.Describe();
    EXPECT_NE(playing.result.err.find("is hidden"), std::string::npos) << playing.Describe();
}

TEST(DrawnMap, AStrokeThatIsUndoneLeavesTheLevelInPlayUntilTheWinningStroke) {
    TempDir temp;
    const RecordedFinger undone = RecordedStrokes(1, "undone").at(0);
    Script script;
    script.Screenshot(kPlaying - 0.2, temp.Path() / "before.png");
    const double held = script.Stroke(kPlaying, undone, /*release=*/false);
    script.Screenshot(held + 0.1, temp.Path() / "held.png");
    const double undoneUp = held + 0.1;
    script.Up(undoneUp, undone.points.back());
    script.Screenshot(undoneUp + 0.5, temp.Path() / "after.png");
    const double winStart = undoneUp + 1.0;
    const double winUp = script.Stroke(winStart, RecordedStrokes(1, "win").at(0));
    script.Quit(winUp + kWinSequence + 0.5);
    GameRun run = RunGame(temp.Path() / "d", {"--size", "540x960"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    std::vector<std::string> beforeWin;
    for (const auto& e : run.Analytics())
        if (e.time < winStart) beforeWin.push_back(e.name);
    EXPECT_FALSE(HasEndOfLevelEvent(beforeWin)) << "the undone stroke ended the level: " << Joined(beforeWin);
    auto win = run.Event("WIN_LEVEL_001");
    ASSERT_TRUE(win) << run.Describe();
    EXPECT_GT(win->time, winUp);

    // The stroke rubs the cloud while the finger is down; once it is undone
    // the cloud is whole again.
    const engine::Image before = ReadScreenshot(temp.Path() / "before.png");
    const engine::Image rubbed = ReadScreenshot(temp.Path() / "held.png");
    const engine::Image after = ReadScreenshot(temp.Path() / "after.png");
    for (double f : {0.25, 0.5}) {
        const Point p = Along(undone, f);
        SCOPED_TRACE("at " + std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_FALSE(SameColour(PixelAt(before, p), PixelAt(rubbed, p), 10))
            << "not rubbed: " << ColourText(PixelAt(rubbed, p));
        EXPECT_TRUE(SameColour(PixelAt(before, p), PixelAt(after, p)))
            << ColourText(PixelAt(before, p)) << " became " << ColourText(PixelAt(after, p));
    }
}

TEST(DrawnMap, TheWinIsHandedOverAfterTheWinSequenceAndItsExtraWait) {
    struct Case {
        const char* what;
        bool waitAfterWin;
        double waitingTime;
        double expected;  // seconds from the finger's release to the win events
    };
    const Case cases[] = {
        {"map 1 as it comes", false, 0, kWinSequence},
        {"map 1 waiting 1.5 s more after the win", true, 1.5, 0.1 + 0.5 + 1.5 + 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        std::map<std::string, std::string> env;
        if (c.waitAfterWin) {
            // No shipped map waits after its win, so a copy of map 1 does.
            const fs::path content = test::CopyContent(temp.Path());
            const fs::path level = content / "levels" / "Level 0001.json";
            auto document = nlohmann::json::parse(test::ReadFile(level));
            bool changed = false;
            for (auto& component : document["objects"][0]["components"])
                if (component["type"] == "Map") {
                    component["fields"]["waitAfterWin"] = true;
                    component["fields"]["waitingTime"] = c.waitingTime;
                    changed = true;
                }
            ASSERT_TRUE(changed) << "Level 0001 has its Map on the root";
            test::WriteFile(level, document.dump(1));
            env["RUBOUT_CONTENT"] = content.string();
        }
        Script script;
        const double release = script.Stroke(kPlaying, RecordedStrokes(1, "win").at(0));
        script.Quit(release + c.expected + 1.0);
        GameRun run = RunGame(temp.Path() / "d", {"--level", "1"}, &script, env);
        ASSERT_TRUE(run.Ok()) << run.Describe();
        auto win = run.Event("WIN_LEVEL_001");
        ASSERT_TRUE(win) << run.Describe();
        EXPECT_NEAR(win->time - release, c.expected, 2 * kFrame);
    }
}

TEST(DrawnMap, NextOnTheWinPopupStoresAndPlaysTheFollowingLevel) {
    TempDir temp;
    Script script;
    const double release = script.Stroke(kPlaying, RecordedStrokes(1, "win").at(0));
    const double nextAt = release + kWinSequence + 1.0;
    script.Tap(nextAt, kWinNext);
    script.Quit(nextAt + 0.5);
    GameRun run = RunGame(temp.Path() / "d", {"--level", "1"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    const auto names = run.EventNames();
    EXPECT_TRUE(
        InOrder(names, {"PLAY_LEVEL_001", "WIN_LEVEL_001", "WIN_MAP_001", "PLAY_LEVEL_002", "PLAY_MAP_002"}))
        << Joined(names);
    auto next = run.Event("PLAY_LEVEL_002");
    ASSERT_TRUE(next);
    // The event carries the frame's time, one frame behind the tap at most; the
    // 1e-9 keeps a frame's time that prints the same from failing on rounding.
    EXPECT_GE(next->time, nextAt - kFrame - 1e-9) << "level 2 starts with the tap on next, not before";
    EXPECT_EQ(run.StoredInt("CurrentLevel"), 2);
    EXPECT_EQ(run.StoredInt("CurrentMap"), 2);
}

TEST(DrawnMap, WhileTheFingerRubsTheCloudTheSkyShowsThroughOnlyWhereItWent) {
    TempDir temp;
    const RecordedFinger win = RecordedStrokes(1, "win").at(0);
    // The first leg of the winning stroke, held: nothing is judged yet.
    const RecordedFinger firstLeg{{win.points.at(0), win.points.at(1)}, 0.4, 0};
    Script script;
    script.Screenshot(kPlaying - 0.2, temp.Path() / "before.png");
    const double held = script.Stroke(kPlaying, firstLeg, /*release=*/false);
    script.Screenshot(held + 0.1, temp.Path() / "held.png");
    script.Quit(held + 0.2);
    GameRun run = RunGame(temp.Path() / "d", {"--size", "540x960"}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();
    EXPECT_FALSE(HasEndOfLevelEvent(run.EventNames())) << "the finger is still down";

    const engine::Image before = ReadScreenshot(temp.Path() / "before.png");
    const engine::Image rubbed = ReadScreenshot(temp.Path() / "held.png");
    ASSERT_FALSE(rubbed.Empty());
    // Near the start of the stroke, away from the finger and its eraser.
    const Point underStroke{firstLeg.points[0].x + 50, firstLeg.points[0].y};
    // Open sky on the same row, left of the cloud (the sky shades from top to bottom only).
    const Point sky{200, underStroke.y};
    // Cloud below the stroke's reach.
    const Point untouched{600, 680};

    const engine::Rgba8 skyColour = PixelAt(before, sky);
    ASSERT_FALSE(SameColour(PixelAt(before, underStroke), skyColour, 10))
        << "the point under the stroke is cloud before the stroke: "
        << ColourText(PixelAt(before, underStroke));
    EXPECT_TRUE(SameColour(PixelAt(rubbed, underStroke), skyColour))
        << "rubbed out, the cloud shows " << ColourText(PixelAt(rubbed, underStroke))
        << " instead of the sky " << ColourText(skyColour);
    EXPECT_TRUE(SameColour(PixelAt(rubbed, untouched), PixelAt(before, untouched)))
        << ColourText(PixelAt(before, untouched)) << " became " << ColourText(PixelAt(rubbed, untouched));
    EXPECT_FALSE(SameColour(PixelAt(before, untouched), skyColour, 10)) << "that point is cloud";
}

TEST(DrawnMap, RubbingAThirdOfWhatMustGoIsTakenBackAndOnlyRubbingAllOfItWins) {
    // What must be rubbed out on each drawn map, where it lies on the
    // reference screen.
    struct Case {
        const char* what;
        int level;
        int map;
        bool announced;  // the level opens with a new chapter's announcement
        double left, right, top, bottom;
    };
    const Case cases[] = {
        {"the cloud", 1, 1, false, 282, 798, 520, 841},
        {"the rain cloud", 2, 2, false, 342, 739, 397, 602},
        {"the mud on the duck", 4, 4, false, 369, 702, 758, 957},
        {"the doormat", 6, 6, true, 331, 748, 1240, 1439},
        {"the bush", 10, 11, true, 63, 538, 1112, 1447},
    };
    constexpr double kRubSpacing = 16;  // closer than the eraser is wide: every bit of the third is rubbed
    constexpr double kRubSeconds = 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        Script script;
        double at = kPlaying;
        if (c.announced) {
            script.Tap(at, kAnnouncementClose);
            at += 0.5;
        }
        // Each third across and each third down, one stroke apiece.
        const double w = (c.right - c.left) / 3, h = (c.bottom - c.top) / 3;
        for (int i = 0; i < 3; ++i) {
            const auto across = Rub(c.left + i * w, c.left + (i + 1) * w, c.top, c.bottom, kRubSpacing);
            at = script.Stroke(at, across, kRubSeconds) + 0.5;
            const auto down = Rub(c.left, c.right, c.top + i * h, c.top + (i + 1) * h, kRubSpacing);
            at = script.Stroke(at, down, kRubSeconds) + 0.5;
        }
        const double winStart = at;
        const double winUp = script.Stroke(winStart, RecordedStrokes(c.map, "win").at(0));
        script.Quit(winUp + kWinSequence + 0.5);
        GameRun run = RunGame(temp.Path() / "d", {"--level", std::to_string(c.level)}, &script);
        ASSERT_TRUE(run.Ok()) << run.Describe();

        std::vector<std::string> beforeWin;
        for (const auto& e : run.Analytics())
            if (e.time < winStart) beforeWin.push_back(e.name);
        EXPECT_FALSE(HasEndOfLevelEvent(beforeWin)) << "a third ended the level: " << Joined(beforeWin);
        char winMap[32];
        std::snprintf(winMap, sizeof winMap, "WIN_MAP_%03d", c.map);
        auto win = run.Event(winMap);
        ASSERT_TRUE(win) << "the rub over all of it did not win: " << Joined(run.EventNames());
        EXPECT_GT(win->time, winUp);
    }
}

}  // namespace
}  // namespace rubout::scenario
