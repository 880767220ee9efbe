/*
 * Finds the recorded strokes in a level's tree and sorts them into the sets that are replayed
 * together. StrokeGroupsOf or StrokeOutcomesOf tells which sets exist, and StrokesFor then
 * collects one of them in playing order. These searches compare outcomes as plain text, so a
 * misspelt outcome still forms a group; ParseStrokeOutcome is what tells whether the word is a
 * known one.
 */
#include "level/recorded_stroke.h"

#include <algorithm>
#include <array>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"

namespace {

// Both lookups below read this table, so a new outcome needs a row here and a larger count; a
// count without its row would leave a null name to compare with.
constexpr std::array<std::pair<StrokeOutcome, const char*>, 5> kOutcomeNames{{
    {StrokeOutcome::win, "win"},
    {StrokeOutcome::lose, "lose"},
    {StrokeOutcome::undone, "undone"},
    {StrokeOutcome::restart, "restart"},
    {StrokeOutcome::none, "none"},
}};

}  // namespace

std::optional<StrokeOutcome> ParseStrokeOutcome(std::string_view name) {
    for (const auto& [outcome, text] : kOutcomeNames)
        if (name == text) return outcome;
    return std::nullopt;
}

const char* StrokeOutcomeName(StrokeOutcome outcome) {
    for (const auto& [value, text] : kOutcomeNames)
        if (value == outcome) return text;
    return "?";
}

bool IsStrokeCheck(std::string_view check) {
    return check == kCheckDab || check == kCheckScribble || check == kCheckSecond;
}

std::vector<const RecordedStroke*> StrokesFor(const engine::GameObject& levelRoot, std::string_view outcome,
                                              std::string_view check) {
    std::vector<const RecordedStroke*> strokes;
    // True takes in inactive objects too, where levels keep their strokes. The pointers are
    // borrowed from the tree and last only as long as its components.
    for (const RecordedStroke* stroke : levelRoot.GetComponentsInChildren<RecordedStroke>(true))
        if (stroke->outcome == outcome && stroke->check == check) strokes.push_back(stroke);
    std::stable_sort(strokes.begin(), strokes.end(),
                     [](const RecordedStroke* a, const RecordedStroke* b) { return a->order < b->order; });
    return strokes;
}

std::vector<std::string> StrokeOutcomesOf(const engine::GameObject& levelRoot) {
    std::vector<std::string> outcomes;
    // Probes are left out: an ordinary "win" and a "lose" marked "dab" give just "win".
    for (const RecordedStroke* stroke : levelRoot.GetComponentsInChildren<RecordedStroke>(true))
        if (stroke->check.empty() &&
            std::find(outcomes.begin(), outcomes.end(), stroke->outcome) == outcomes.end())
            outcomes.push_back(stroke->outcome);
    return outcomes;
}

std::vector<StrokeGroup> StrokeGroupsOf(const engine::GameObject& levelRoot) {
    std::vector<StrokeGroup> groups;
    for (const RecordedStroke* stroke : levelRoot.GetComponentsInChildren<RecordedStroke>(true)) {
        StrokeGroup group{stroke->check, stroke->outcome};
        // Both fields must match, so an ordinary "win" and a "win" marked "second" make two
        // groups.
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(std::move(group));
    }
    return groups;
}

void RegisterToolComponents(engine::ComponentRegistry& registry) {
    registry.Register<RecordedStroke>("RecordedStroke")
        .Field("outcome", &RecordedStroke::outcome)
        .Field("order", &RecordedStroke::order)
        .Field("points", &RecordedStroke::points)
        .Field("seconds", &RecordedStroke::seconds)
        .Field("answer", &RecordedStroke::answer)
        .Field("settle", &RecordedStroke::settle)
        .Field("check", &RecordedStroke::check);
}
