#pragma once
// A scripted tap presses a widget the way a finger would: at the middle of
// its picture, through the same hit test, so a widget that a popup covers
// or that is hidden cannot be pressed by a script either.
#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace rubout::app {

// Taps the widget on `object`. Returns "" when it was pressed, otherwise
// what kept a finger from it ("is covered by \"Canvas/Rate\"", "is hidden").
std::string TapAsAFingerWould(engine::World& world, engine::GameObject& object);

}  // namespace rubout::app
