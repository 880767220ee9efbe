#pragma once
// A finger stroke the level author recorded with the map: where the finger
// went, how long it took, and what the map must answer. It does nothing in
// play; the solution player (--play-solution) and `rubout verify-levels`
// replay it as pointer input. Levels keep them on inactive children
// "Solution ..." of the level root.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

class RecordedStroke : public engine::Component {
  public:
    // "win", "lose", "undone", "restart" or "none".
    std::string outcome;
    // Strokes of one outcome play in increasing order.
    int order = 0;
    // Reference-screen pixels, 1080x1920, origin top-left.
    std::vector<engine::Vec2> points;
    // How long the finger takes from the first point to the last.
    float seconds = 0.6f;
    // On a story step, the answer button to tap (1 or 2) instead of points.
    int answer = 0;
    // How long the map may take to answer after the last stroke.
    float settle = 7.0f;
    // Empty for a stroke the map is played with. "dab" and "scribble" mark
    // the probes a level is checked against for fairness: a short press at
    // the centre of what must be rubbed out, and a dense zigzag over the whole
    // play area. Their outcome says what the map answers to them; the
    // solution player never plays them. "second" is another winning path a
    // player would take, so that a win does not hang on one exact line.
    std::string check;
};

// The probe strokes a level can carry, besides its ordinary ones.
inline constexpr const char* kCheckDab = "dab";
inline constexpr const char* kCheckScribble = "scribble";
inline constexpr const char* kCheckSecond = "second";
bool IsStrokeCheck(std::string_view check);

// Strokes that are replayed together: one outcome of one check ("" for the
// ordinary strokes).
struct StrokeGroup {
    std::string check;
    std::string outcome;
    bool operator==(const StrokeGroup&) const = default;
};

// What a level can answer to a stroke.
enum class StrokeOutcome { win, lose, undone, restart, none };

std::optional<StrokeOutcome> ParseStrokeOutcome(std::string_view name);
const char* StrokeOutcomeName(StrokeOutcome outcome);

// The strokes under `levelRoot` (the root and its children, active or not)
// whose outcome is `outcome` and whose check is `check`, sorted by order;
// strokes of equal order keep the order they have in the tree.
std::vector<const RecordedStroke*> StrokesFor(const engine::GameObject& levelRoot, std::string_view outcome,
                                              std::string_view check = "");
// Every outcome named by the ordinary strokes under `levelRoot`, each once,
// in the order of first use.
std::vector<std::string> StrokeOutcomesOf(const engine::GameObject& levelRoot);
// Every (check, outcome) group under `levelRoot`, each once, in the order of
// first use.
std::vector<StrokeGroup> StrokeGroupsOf(const engine::GameObject& levelRoot);

// Lets templates name RecordedStroke and its fields.
void RegisterToolComponents(engine::ComponentRegistry& registry);
