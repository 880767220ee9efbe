#pragma once
// What the game scene must wire together for level play to run: the level
// controller, the UI shell and the erase tool, and the references between
// them that the game then takes for granted. Checked once, when the scene is
// built (a problem there is our own fault, so it is asserted) and by
// `rubout validate` (so a broken scene file is named before anyone plays).
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace rubout::app {

// One line per missing piece of the scene under `roots`, naming the
// component and its field; empty when the scene is wired. It reads the
// objects themselves, so it works before anything in them woke.
std::vector<std::string> GameSceneWiringProblems(const std::vector<engine::GameObject*>& roots);

}  // namespace rubout::app
