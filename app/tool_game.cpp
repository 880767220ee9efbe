#include "app/tool_game.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <system_error>

#include "app/boot.h"
#include "engine/core/world.h"
#include "sdk/services/firebase_manager.h"

namespace rubout::app {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "rubout-tool-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
}

ToolGame::ToolGame(const fs::path& contentRoot, uint64_t seed) {
    if (folder.Path().empty()) {
        problem = "no temporary data folder could be made";
        return;
    }
    gamePtr = Game::Create({.dataDir = folder.Path(),
                            .contentRoot = contentRoot,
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

engine::World& ToolGame::world() const { return gamePtr->world(); }

}  // namespace rubout::app
