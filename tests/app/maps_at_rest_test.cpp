// Physical maps hold still until the player acts: whatever is meant to fall
// or roll waits for the first stroke, however long the player reads the
// instruction or leaves the chapter announcement open.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/game.h"
#include "app/level_start.h"
#include "app/solution_player.h"
#include "app/tool_game.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody_2d.h"
#include "level/map.h"
#include "test_folders.h"
#include "ui/noti_chap_pop.h"
#include "ui/ui_controller.h"

namespace rubout::app {
namespace {

// Seconds of play, handed to RunFramesUntil as its limit.
constexpr double kIdle = 10;
// Well under a reference-screen pixel: a body settling onto what holds it.
constexpr float kStill = 0.02f;

struct Pose {
    std::string path;
    engine::Vec2 position;
    float rotation = 0;
};

std::vector<Pose> PosesOf(const Map& map) {
    std::vector<Pose> poses;
    // The argument true takes in inactive objects too, so a body that is switched off at first is
    // already in the earlier list and the two lists can be matched.
    for (engine::Rigidbody2D* body : map.gameObject().GetComponentsInChildren<engine::Rigidbody2D>(true)) {
        const engine::Vec3 p = body->transform().Position();
        poses.push_back({body->gameObject().Path(), {p.x, p.y}, body->transform().Rotation()});
    }
    return poses;
}

// Poses are matched by index, which relies on the bodies being listed in the same order both
// times. The size check comes first because the loop indexes both lists. A failed ASSERT here
// leaves this helper only, and the calling test goes on.
void ExpectUnmoved(const std::vector<Pose>& before, const Map& map, const std::string& when) {
    const std::vector<Pose> after = PosesOf(map);
    ASSERT_EQ(after.size(), before.size()) << when;
    for (size_t i = 0; i < before.size(); ++i) {
        // The limit is on the straight distance, not on each axis: 0.015 across and 0.015 up is
        // about 0.021 and fails against 0.02.
        const float moved = std::hypot(after[i].position.x - before[i].position.x,
                                       after[i].position.y - before[i].position.y);
        EXPECT_LT(moved, kStill) << before[i].path << " moved " << moved << " " << when << " from "
                                 << before[i].position.x << "," << before[i].position.y << " to "
                                 << after[i].position.x << "," << after[i].position.y;
        EXPECT_NEAR(after[i].rotation, before[i].rotation, 1.0f) << before[i].path << " turned " << when;
    }
}

void Idle(engine::World& world, double seconds) {
    // The condition never holds, so the run is ended by the time limit and not by anything that
    // happens on the map.
    RunFramesUntil(world, seconds, [] { return false; });
}

TEST(MapsAtRest, NothingOnAPhysicalMapMovesBeforeTheFirstStroke) {
    engine::log::SetStderrEnabled(false);
    for (int number : {3, 5, 8, 9, 12}) {
        SCOPED_TRACE(testing::Message() << "map " << number);
        // Each map gets a game of its own, so nothing that one map did can carry over to the next.
        ToolGame run(engine::ContentRoot(), 1);
        ASSERT_TRUE(run.Ready()) << run.problem;
        ASSERT_TRUE(PickMap(run.world(), number));
        // Taken after PickMap, so that it refers to the chosen map. The poses are compared through
        // this same reference after the idle time.
        const Map& map = *CurrentMap();
        ASSERT_TRUE(map.PhysicalMap);
        const std::vector<Pose> loaded = PosesOf(map);
        Idle(run.world(), kIdle);
        // Stillness alone is not enough: the level must also be undecided after ten seconds
        // without a touch.
        EXPECT_TRUE(LevelPlaying()) << "an idle physical map has no outcome";
        ExpectUnmoved(loaded, map, "while nobody touched the screen");
    }
    engine::log::SetStderrEnabled(true);
}

bool AnnouncementShowing() {
    const UIController* ui = UIController::uicon.Get();
    // This is asked on every frame from the start of the boot, when the controller or its popup
    // may not be there yet, so both are checked before use. ActiveInHierarchy also counts a popup
    // as hidden when one of its parents is switched off.
    return ui && ui->notiChapPop && ui->notiChapPop->gameObject().ActiveInHierarchy();
}

TEST(MapsAtRest, TheGolfBallWaitsOutTheChapterAnnouncement) {
    engine::log::SetStderrEnabled(false);
    test::TempDir data;
    std::vector<engine::ContentError> errors;
    auto game = Game::Create({.dataDir = data.Path(),
                              .contentRoot = engine::ContentRoot(),
                              .simulatedClock = true,
                              .headless = true,
                              .openRenderer = false},
                             errors);
    ASSERT_TRUE(game);
    // Normal level 11 is the golf map, and a fresh player reaching it is
    // first told of the chapter it opened.
    ASSERT_EQ(ApplyStartLevel(11), std::nullopt);
    // The start level is already stored when the first frame runs, so the boot below leads
    // straight to that level. The run stops once a map exists and the popup shows, or at the boot
    // limit, which fails the test.
    engine::World& world = game->world();
    ASSERT_TRUE(
        RunFramesUntil(world, ToolGame::kBootLimit, [] { return CurrentMap() && AnnouncementShowing(); }));
    const Map& map = *CurrentMap();
    // Level and map numbers are not the same: normal level 11 plays map 12, the last one in the
    // list of the test above.
    ASSERT_EQ(map.no, 12);
    const std::vector<Pose> loaded = PosesOf(map);

    Idle(world, kIdle);
    // Had the popup closed during the wait, the still ball would say nothing about waiting under
    // an announcement.
    ASSERT_TRUE(AnnouncementShowing());
    ExpectUnmoved(loaded, map, "under the announcement");

    ASSERT_TRUE(DismissChapterAnnouncement());
    Idle(world, kIdle);
    EXPECT_TRUE(LevelPlaying());
    // The poses are still those from before the first wait, so slow drift over both waits, twenty
    // seconds in all, counts against the one limit.
    ExpectUnmoved(loaded, map, "after the announcement closed");
    engine::log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace rubout::app
