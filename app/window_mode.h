#pragma once
// The game in a window, on the real clock.
#include "app/options.h"

namespace rubout::app {

class Game;

// Runs the game in its window until the player closes it; returns the exit code.
int RunInWindow(Game& game, const Options& options);

}  // namespace rubout::app
