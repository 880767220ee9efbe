// The loading screen is the first thing a player sees, and its bar and
// label change every few frames for five seconds: those frames must not
// touch the heap. What may allocate is named: the first frame (the scene's
// set-up), the start-up's one-off answers of the first second (the outside
// services' dependency check, the remote-configuration defaults, the
// notification channels, the consent form opening), and the frame the fill
// ends (the splash ads are asked for and the hand-over is scheduled).
//
// The real game is built as a player starts it, drawn, and every operator
// new of the process is counted, so this binary holds nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sdk/loading/loading_ui.h"
#include "tests/support/allocation_counter.h"

namespace rubout::app {
namespace {

// The start-up's one-off answers all come within this many frames.
constexpr int kStartUpFrames = 60;

struct Start {
    const char* name;
    std::string consent;  // empty: the form waits for the player
    bool offline;
};

class LoadingScreenFrames : public ::testing::TestWithParam<Start> {};

TEST_P(LoadingScreenFrames, AllocateNothingOnceTheStartHasAnswered) {
    engine::log::SetStderrEnabled(false);
    std::vector<engine::ContentError> errors;
    auto game = Game::Create({.contentRoot = engine::ContentRoot(),
                              .simulatedClock = true,
                              .seed = 1,
                              .headless = true,
                              .width = 540,
                              .height = 960,
                              .openRenderer = true,
                              .consent = GetParam().consent,
                              .offline = GetParam().offline},
                             errors);
    ASSERT_TRUE(game) << "the content does not load";
    engine::World& w = game->world();
    w.Frame();
    engine::GameObject* loading = w.Find("Loading");
    ASSERT_TRUE(loading);
    auto* screen = loading->GetComponent<Vexlor::Scripts::LoadingUI>();
    ASSERT_TRUE(screen && screen->IsLoading());

    long steady = 0;
    int steadyFrames = 0, firstAllocating = -1;
    for (int frame = 2; frame < 60 * 10 && screen->IsLoading(); ++frame) {
        rubout_test::allocations = 0;
        rubout_test::counting = true;
        w.Frame();
        rubout_test::counting = false;
        const long made = rubout_test::allocations.load();
        // The frame the fill ends is the splash ads' and the hand-over's.
        if (frame <= kStartUpFrames || !screen->IsLoading()) continue;
        if (made > 0 && firstAllocating < 0) firstAllocating = frame;
        steady += made;
        ++steadyFrames;
    }
    engine::log::SetStderrEnabled(true);
    EXPECT_FALSE(screen->IsLoading()) << "the loading screen never ended";
    // Online the fill takes five seconds, offline three.
    EXPECT_GT(steadyFrames, 60 * 3 - kStartUpFrames - 10);
    EXPECT_EQ(steady, 0) << "over " << steadyFrames << " frames, first at frame " << firstAllocating;
}

INSTANTIATE_TEST_SUITE_P(Starts, LoadingScreenFrames,
                         ::testing::Values(Start{"ConsentFormWaiting", "", false},
                                           Start{"ConsentRefused", "reject-all", false},
                                           Start{"Offline", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rubout::app
