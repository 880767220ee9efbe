#pragma once
// A game the content tools run for themselves: headless, no drawing, from
// a data folder of its own that goes with it, brought to its first level.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/core/content_error.h"

namespace rubout::app {

class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Empty when no folder could be made.
    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
};

class ToolGame {
  public:
    // Loading takes its 5 s bar; a game that has not reached play by this is stuck.
    static constexpr double kBootLimit = 90;
    static constexpr double kServicesLimit = 15;

    ToolGame(const std::filesystem::path& contentRoot, uint64_t seed);

    // Null when the content is broken (see contentErrors).
    Game* game() const { return gamePtr.get(); }
    // Started and playing its first level.
    bool Ready() const { return gamePtr && problem.empty(); }
    engine::World& world() const;

    std::vector<engine::ContentError> contentErrors;
    // Why a game that started did not reach play.
    std::string problem;

  private:
    // Declared first so it goes last, after the game that writes into it.
    ScratchFolder folder;
    std::unique_ptr<Game> gamePtr;
};

}  // namespace rubout::app
