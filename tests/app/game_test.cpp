/*
 * Starts whole games through Game::Create and checks what comes up, or what the error list holds
 * when nothing does. The good start uses the regular content root and goes on into the game scene;
 * the failing ones use a copy of the content with one file damaged. Each start keeps its data in a
 * temporary folder, so no run sees the store of another.
 */
#include "app/game.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/content_root.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "level/map_controller.h"
#include "test_folders.h"

namespace rubout::app {
namespace {

using test::TempDir;

std::string Dump(const std::vector<engine::ContentError>& errors) {
    std::string out;
    for (const auto& e : errors) out += "  " + e.ToString() + "\n";
    return out;
}

TEST(Game, StartsOnTheLoadingSceneWithItsSubsystemsAndSeed) {
    TempDir data;
    std::vector<engine::ContentError> errors;
    auto game =
        Game::Create({.dataDir = data.Path(), .contentRoot = engine::ContentRoot(), .seed = 77}, errors);
    ASSERT_TRUE(game) << Dump(errors);
    EXPECT_TRUE(errors.empty());

    engine::World& world = game->world();
    EXPECT_TRUE(world.clock().Simulated());
    EXPECT_EQ(world.ActiveScene(), kLoadingScene);
    EXPECT_EQ(world.ActiveSceneName(), "loading");
    EXPECT_TRUE(world.Find("Loading"));
    EXPECT_TRUE(world.GetSubsystem<engine::Input>());
    EXPECT_TRUE(world.GetSubsystem<engine::PhysicsWorld>());
    EXPECT_TRUE(test::fs::exists(data.Path() / "prefs.sqlite3"));

    // A generator with the same seed must give the same first number, which also shows that
    // nothing drew from the world's generator during the start.
    engine::Random expected(77);
    EXPECT_EQ(world.random().Next(), expected.Next());

    world.LoadScene(kGameScene);
    // The scene change is checked after one frame, by which time the loading scene's objects must
    // be gone too.
    world.Frame();
    EXPECT_EQ(world.ActiveSceneName(), "game");
    EXPECT_FALSE(world.Find("Loading"));
    EXPECT_TRUE(MapController::map) << "the game scene's level controller is up";
    EXPECT_TRUE(world.Find("Canvas"));
}

// The level template is checked at the start as well, though the first scene is the loading one,
// so a broken level is found before a player reaches it.
TEST(Game, BrokenContentStopsTheStartNamingEachFile) {
    struct Case {
        const char* what;
        const char* file;      // relative to the content copy
        const char* contents;  // nullptr: remove the file
        const char* expectedFile;
    };
    const Case cases[] = {
        {"bad JSON in a scene", "scenes/game.json", "{\"objects\": [", "scenes/game.json"},
        {"scene template gone", "scenes/loading.json", nullptr, "scenes/loading.json"},
        {"bad level template", "levels/Level 0001.json", R"({"objects": [{"id": 1}]})",
         "levels/Level 0001.json"},
        {"bad physics settings", "physics.json", "[", "physics.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        test::fs::path content = test::CopyContent(temp.Path());
        if (c.contents)
            test::WriteFile(content / c.file, c.contents);
        else
            test::fs::remove(content / c.file);

        std::vector<engine::ContentError> errors;
        // Silent only around Create, where errors are expected; stderr is back on before the
        // checks can fail.
        engine::log::SetStderrEnabled(false);
        auto game = Game::Create({.dataDir = temp.Path() / "data", .contentRoot = content}, errors);
        engine::log::SetStderrEnabled(true);
        EXPECT_FALSE(game);
        ASSERT_FALSE(errors.empty());
        // Only the end of the path is compared, since the content copy lies in a temporary folder,
        // and further errors beside the expected one are allowed.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const auto& e) {
            return e.file.ends_with(c.expectedFile);
        })) << Dump(errors);
    }
}

}  // namespace
}  // namespace rubout::app
