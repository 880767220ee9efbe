// The window's own frame rate: the deadlines the pacer sets, and the store's
// start-up request reaching the renderer and the pacer.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/game.h"
#include "app/window_mode.h"
#include "engine/content/content_root.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "progress/pref_manager.h"
#include "test_folders.h"

namespace rubout::app {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;
using std::chrono::nanoseconds;

const Clock::time_point kStart = Clock::time_point(1000s);

// Frames that each take `work` after their deadline, as the loop runs them:
// the frame starts at its deadline, and the next deadline is asked at its end.
std::vector<Clock::time_point> Deadlines(FramePacer& pacer, int count, Clock::duration work) {
    std::vector<Clock::time_point> out;
    Clock::time_point start = kStart;
    for (int i = 0; i < count; ++i) {
        start = pacer.NextDeadline(start + work);
        out.push_back(start);
    }
    return out;
}

TEST(FramePacer, DeadlinesKeepTheRateWithoutDriftingWhateverTheWork) {
    struct Case {
        int rate;
        Clock::duration work;
    };
    for (const Case c : {Case{60, 1ms}, Case{60, 16ms}, Case{30, 5ms}, Case{144, 0ns}, Case{1, 900ms}}) {
        FramePacer pacer(c.rate);
        const auto deadlines = Deadlines(pacer, 600, c.work);
        // 600 frames at 60 a second are 10 s to the nanosecond, though
        // 1/60 s is no whole number of nanoseconds.
        EXPECT_EQ(deadlines.back() - (kStart + c.work), nanoseconds(600'000'000'000 / c.rate)) << c.rate;
        for (size_t i = 1; i < deadlines.size(); ++i) {
            const auto gap = deadlines[i] - deadlines[i - 1];
            ASSERT_GE(gap, pacer.FrameTime()) << c.rate << " frame " << i;
            ASSERT_LE(gap, pacer.FrameTime() + 1ns) << c.rate << " frame " << i;
        }
    }
}

TEST(FramePacer, ALateFrameStartsTheNextAtOnceAndIsNotPaidBackWithABurst) {
    FramePacer pacer(60);
    Clock::time_point first = pacer.NextDeadline(kStart);
    EXPECT_EQ(first - kStart, nanoseconds(16'666'666));
    // This frame takes 50 ms: three deadlines are missed.
    const Clock::time_point late = first + 50ms;
    EXPECT_EQ(pacer.NextDeadline(late), late) << "no sleep after a late frame";
    // From there on, a frame apart again, not three quick ones to catch up.
    EXPECT_EQ(pacer.NextDeadline(late + 1ms) - late, nanoseconds(16'666'666));
}

TEST(FramePacer, TakesRatesFromOneToAThousandAndCountsANewRateFromTheCurrentFrame) {
    FramePacer pacer;
    EXPECT_EQ(pacer.Rate(), 60);
    for (int bad : {0, -1, 1001, -60}) {
        EXPECT_FALSE(pacer.SetRate(bad)) << bad;
        EXPECT_EQ(pacer.Rate(), 60) << bad;
    }
    EXPECT_EQ(FramePacer(0).Rate(), 60) << "a bad rate at construction keeps the default";

    const Clock::time_point a = pacer.NextDeadline(kStart);
    const Clock::time_point b = pacer.NextDeadline(a + 1ms);
    ASSERT_TRUE(pacer.SetRate(30));
    EXPECT_EQ(pacer.FrameTime(), nanoseconds(33'333'333));
    EXPECT_EQ(pacer.NextDeadline(b + 1ms) - b, nanoseconds(33'333'333));
    ASSERT_TRUE(pacer.SetRate(1000));
    EXPECT_EQ(pacer.FrameTime(), 1ms);
}

// What the window does at start-up, without a display: the store's first
// frame asks for its rate, and the renderer and the pacer get it.
TEST(FramePacer, TheStoresStartTurnsVsyncOffAndSetsItsTargetFrameRate) {
    engine::log::Capture capture;
    struct Case {
        int targetFPS;  // as the scene sets it
        int rate;       // the pacer's after the first frame; it starts at 1
        bool warned;
    };
    // A rate out of range is named in the log and the pacer keeps its own.
    for (const Case c : {Case{60, 60, false}, Case{30, 30, false}, Case{0, 1, true}, Case{5000, 1, true}}) {
        test::TempDir data;
        std::vector<engine::ContentError> errors;
        auto game = Game::Create({.dataDir = data.Path(), .contentRoot = engine::ContentRoot()}, errors);
        ASSERT_TRUE(game);
        auto* renderer = game->world().GetSubsystem<engine::Renderer>();
        ASSERT_TRUE(renderer);
        ASSERT_TRUE(PrefManager::pref);
        EXPECT_EQ(PrefManager::pref->targetFPS, 60) << "the loading scene's rate";
        PrefManager::pref->targetFPS = c.targetFPS;

        FramePacer pacer(1);
        ConnectFrameRate(game->world(), *renderer, pacer);
        EXPECT_TRUE(renderer->Vsync()) << "vsync stays on until the store asks";
        game->world().Frame();
        EXPECT_FALSE(renderer->Vsync()) << c.targetFPS;
        EXPECT_EQ(pacer.Rate(), c.rate) << c.targetFPS;
        EXPECT_EQ(capture.HasFragment(engine::log::Level::Warning, "PrefManager.targetFPS"), c.warned)
            << c.targetFPS;
        capture.Clear();
    }
}

}  // namespace
}  // namespace rubout::app
