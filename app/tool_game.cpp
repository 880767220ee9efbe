#include "app/tool_game.h"

#include <fmt/format.h>

#include "app/boot.h"
#include "engine/core/world.h"
#include "sdk/services/firebase_manager.h"

namespace rubout::app {

ToolGame::ToolGame(const std::filesystem::path& contentRoot, uint64_t seed) {
    // No data folder: the game keeps its store and its records in memory.
    gamePtr = Game::Create({.contentRoot = contentRoot,
                            .simulatedClock = true,
                            .seed = seed,
                            .headless = true,
                            .openRenderer = false,
                            // The tools replay levels: the consent form is answered
                            // at once and no ad ever comes over the level.
                            .consent = "reject-all",
                            .assertWiring = false},
                           contentErrors);
    if (!gamePtr) return;
    engine::World& w = gamePtr->world();
    if (!RunFramesUntil(w, kBootLimit, [&] { return w.ActiveScene() == kGameScene && LevelPlaying(); }))
        problem = fmt::format("the game did not reach its first level within {} s", kBootLimit);
    // The level events the tools judge by are dropped until the analytics
    // service is up, which may come just after the first level.
    else
        RunFramesUntil(w, kServicesLimit, [] { return Vexlor::Scripts::FirebaseManager::InitComplete; });
}

// Needs a game: check game() or Ready() first.
engine::World& ToolGame::world() const { return gamePtr->world(); }

}  // namespace rubout::app
