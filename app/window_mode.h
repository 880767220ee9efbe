#pragma once
// The game in its window, on the real clock.

namespace engine {
class Renderer;
class World;
}  // namespace engine

namespace rubout::app {

class FramePacer;
class Game;
class StopSignals;
struct Options;

// Answers the store's start-up request (vertical sync off, its targetFPS)
// for the window: the renderer stops waiting for the display and `pacer`
// takes the rate. A rate out of the pacer's range keeps the one it has.
void ConnectFrameRate(engine::World& world, engine::Renderer& renderer, FramePacer& pacer);

// Runs until the player closes the window (or SIGINT/SIGTERM); returns the exit code.
int RunInWindow(Game& game, const Options& options, StopSignals& stop);

}  // namespace rubout::app
