// The loading screen is the first thing a player sees, and its bar and
// label change every few frames for five seconds: from its second frame on
// those frames must not touch the heap. What may allocate is a short list
// of one-offs of the start, each named by what marks the frame it happens
// in and held to the most it takes (the first frame, the scene's set-up,
// is free). A frame that allocates with none of them in it fails, and so
// does one that takes more than the one-offs in it are allowed.
//
// The real game is built as a player starts it, drawn, and every operator
// new of its main thread is counted, so this binary holds nothing else.
// The workers that draw pictures alongside are left out: they hold no
// frame up, and which frame their work lands in varies from run to run.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sdk/loading/loading_ui.h"
#include "tests/perf/loading_one_offs.h"
#include "tests/support/allocation_counter.h"

namespace rubout::app {
namespace {

using loading_one_offs::kOneOffs;
using loading_one_offs::Marks;
using loading_one_offs::OneOff;
using loading_one_offs::Read;

struct Start {
    const char* name;
    std::string consent;  // empty: the form waits for the player
    bool offline;
    double adsAutoClose;
};

class LoadingScreenFrames : public ::testing::TestWithParam<Start> {};

TEST_P(LoadingScreenFrames, AllocateNothingAfterTheFirstBeyondTheNamedOneOffs) {
    engine::log::SetStderrEnabled(false);
    std::vector<engine::ContentError> errors;
    auto game = Game::Create({.contentRoot = engine::ContentRoot(),
                              .simulatedClock = true,
                              .seed = 1,
                              .headless = true,
                              .width = 540,
                              .height = 960,
                              .openRenderer = true,
                              .adsAutoClose = GetParam().adsAutoClose,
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

    constexpr int kMostFrames = 60 * 10;
    std::array<long, kMostFrames> made{};
    std::array<Marks, kMostFrames> marks{};
    marks[1] = Read(*game, *screen);
    int last = 1;
    rubout_test::countedThread = std::this_thread::get_id();
    for (int frame = 2; frame < kMostFrames && screen->IsLoading(); ++frame) {
        rubout_test::allocations = 0;
        rubout_test::counting = true;
        w.Frame();
        rubout_test::counting = false;
        made[frame] = rubout_test::allocations.load();
        marks[frame] = Read(*game, *screen);
        last = frame;
    }
    rubout_test::countedThread = std::thread::id();
    engine::log::SetStderrEnabled(true);
    EXPECT_FALSE(screen->IsLoading()) << "the loading screen never ended";
    // Online the fill takes five seconds, offline three; all ads loaded end it sooner.
    EXPECT_GT(last, 60);

    for (int frame = 2; frame <= last; ++frame) {
        long allowed = 0;
        std::string named;
        for (const OneOff& o : kOneOffs) {
            if (!o.in(marks[frame - 1], marks[frame])) continue;
            allowed += o.most;
            named += std::string(named.empty() ? "" : ", ") + o.what;
        }
        EXPECT_LE(made[frame], allowed)
            << "frame " << frame << " of " << last << ": " << (named.empty() ? "no one-off" : named);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, LoadingScreenFrames,
                         ::testing::Values(Start{"ConsentFormWaiting", "", false, 0},
                                           Start{"ConsentRefused", "reject-all", false, 0},
                                           Start{"Offline", "", true, 0},
                                           Start{"ConsentGivenWithAdsLoading", "accept-all", false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rubout::app
