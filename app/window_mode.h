#pragma once
// The game in its window, on the real clock.

namespace rubout::app {

class Game;
class StopSignals;
struct Options;

// Runs until the player closes the window (or SIGINT/SIGTERM); returns the exit code.
int RunInWindow(Game& game, const Options& options, StopSignals& stop);

}  // namespace rubout::app
