#pragma once
// A game the content tools run for themselves: headless, no drawing, brought
// to its first level. It keeps nothing: its store lives in memory and the
// services' records stay in memory, so a run leaves no file behind and waits
// on no disk.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/core/content_error.h"

namespace rubout::app {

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
    std::unique_ptr<Game> gamePtr;
};

}  // namespace rubout::app
