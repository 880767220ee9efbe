#pragma once
// What the tools that drive a game need to know of its state: whether a
// level is being played, and frames run until something is true.
#include <functional>
#include <string>

namespace engine {
class World;
}
class Map;

namespace rubout::app {

// The game scene's UI says playing and its level controller holds a map.
bool LevelPlaying();
// The map being played, or null.
Map* CurrentMap();

// Runs frames until `done()` (asked before each frame) or until the clock
// has moved `limitSeconds` on; returns whether `done()` came true.
bool RunFramesUntil(engine::World& world, double limitSeconds, const std::function<bool()>& done);

// Loads map `number` as the pick-level test input does (the number stored
// as both level and map, no chapter announcement), inside one frame, and
// says whether a level is being played after it.
bool PickMap(engine::World& world, int number);

// "Level 0007" -> 7; 0 for a name that is not "Level " and at least four digits.
int MapNumberOfName(const std::string& name);

}  // namespace rubout::app
