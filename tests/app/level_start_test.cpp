// --level N on the real store: after the first-run set-up, before the game
// scene, and never over a player's progress.
#include "app/level_start.h"

#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/content/content_root.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "test_folders.h"

namespace rubout::app {
namespace {

using test::TempDir;

// Content errors are reported as test failures but the game is returned all the same, so callers
// check it for null first. The folder belongs to the caller, which lets a second call open what an
// earlier game left there.
std::unique_ptr<Game> Start(const TempDir& data) {
    std::vector<engine::ContentError> errors;
    auto game = Game::Create({.dataDir = data.Path(), .contentRoot = engine::ContentRoot()}, errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    return game;
}

TEST(StartLevel, AFreshFolderStartsAtTheLevelAndKeepsItIntoTheGameScene) {
    engine::log::SetStderrEnabled(false);
    TempDir data;
    auto game = Start(data);
    ASSERT_TRUE(game);
    EXPECT_EQ(ApplyStartLevel(7), std::nullopt);
    // The fallback of -1 tells a missing key from a stored level. No frame has run yet, so the 7
    // is already in the store. The loop that follows runs at most 312 frames, 5.2 times 60, and
    // stops early once the game scene is active.
    EXPECT_EQ(game->store().GetInt("CurrentLevel", -1), 7);
    // The loading screen's five seconds and its last tenth.
    for (int i = 0; i < 5.2 * 60 && game->world().ActiveSceneName() != "game"; ++i) game->world().Frame();
    engine::log::SetStderrEnabled(true);
    EXPECT_EQ(game->world().ActiveSceneName(), "game");
    EXPECT_EQ(game->store().GetInt("CurrentLevel", -1), 7) << "the first-run set-up ran before, not after";
}

TEST(StartLevel, AFolderWithProgressIsLeftAlone) {
    engine::log::SetStderrEnabled(false);
    TempDir data;
    {
        // The first game lives only inside this block, so it is gone before the second opens the
        // same folder. The 9 must reach the folder by then.
        auto game = Start(data);
        ASSERT_TRUE(game);
        game->store().SetInt("CurrentLevel", 9);
    }
    auto game = Start(data);
    ASSERT_TRUE(game);
    auto problem = ApplyStartLevel(5);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("already holds progress at level 9"), std::string::npos) << *problem;
    // A refusal must leave the stored level as it was: still 9, not the 5 that was asked for.
    EXPECT_EQ(game->store().GetInt("CurrentLevel", -1), 9);

    EXPECT_EQ(ApplyStartLevel(9), std::nullopt) << "asking for the level it is at is no conflict";
    engine::log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace rubout::app
