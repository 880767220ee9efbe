/*
 * Holds the table of special maps and looks up a map's rules by number. Each row names only what
 * differs from the defaults in MapRules.
 */
#include "level/map_rules.h"

#include <array>
#include <utility>

namespace {

MapRules AuthoringMap() {
    MapRules r;
    r.movablesUpright = true;
    r.ghostHeldMovables = true;
    r.moveUprightWhenForced = true;
    r.hintDrawnShapes = true;
    r.sparseMasks = true;
    return r;
}

const std::array<std::pair<int, MapRules>, 13> kSpecialMaps{{
    {0, AuthoringMap()},
    {3, {.freezesErasablesOnHit = true}},
    {10, {.countdownSeconds = 3, .countdownJudges = true, .hintShapesToggle = true}},
    {13, {.hintPartsShown = true, .hintShapesToggle = true}},
    {16, {.capNeedsMarkedErased = true}},
    {20, {.ghostHeldContained = true}},
    {26, {.masksTarget = true}},
    {31, {.erasablesUpright = true, .moveUprightOnRelease = true}},
    {37, {.hintSkeletonDim = 0.0f}},
    {50, {.loseSensorWins = true}},
    {55, {.stopsTarget = true}},
    {79, {.hintPartsShown = true}},
    {151, {.releasesTarget = true}},
}};

}  // namespace

// Scans the rows in order and returns the first match. Numbers without a row, including the -1
// callers pass when there is no map, get the shared defaults, so the reference is always valid.
const MapRules& RulesOf(int no) {
    static const MapRules kNone{};
    for (const auto& [map, rules] : kSpecialMaps)
        if (map == no) return rules;
    return kNone;
}
