#pragma once
// The maps that play by a rule of their own, in one table: which map
// number, and what it changes. Level play asks `RulesOf(map)` instead of
// testing map numbers where it acts, so a new special map is one row here
// and the reader of any rule sees every map that has it.
//
// Map 0 is the authoring map: its hints are drawn shapes and its pieces
// stay upright. The others are maps of the level table whose puzzle needs
// the rule (numbers as in "Level 0031").

struct MapRules {
    // Activation (physical maps).
    // Released movable pieces, and the pieces of a multi-stroke map, keep their rotation.
    bool movablesUpright = false;
    bool erasablesUpright = false;    // released erasable and contained pieces keep their rotation
    bool ghostHeldMovables = false;   // a movable piece held by another joint goes to the ghost layer
    bool ghostHeldContained = false;  // the same for the contained pieces
    // The stroke counts when a must-erase cell was erased (not: when one was left).
    bool capNeedsMarkedErased = false;
    bool moveUprightOnRelease = false;   // an ObjectMove released by its holder keeps its rotation
    bool moveUprightWhenForced = false;  // an ObjectMove forced by the controller keeps its rotation

    // Sensors and judging.
    bool loseSensorWins = false;   // an active lose sensor counts as a win
    float countdownSeconds = 5;    // the end-of-game countdown
    bool countdownJudges = false;  // a win sensor does not judge; the countdown does
    // An erasable reaching a sensor stops every erasable; a target is set upright.
    bool freezesErasablesOnHit = false;
    bool stopsTarget = false;     // a target reaching a win sensor stops dead
    bool releasesTarget = false;  // a target reaching a win sensor lets go of its target joint
    bool masksTarget = false;     // a target entering a sensor shows only inside the masks

    // Hints and the erase tool.
    bool hintPartsShown = false;  // the hint parts show while a hint runs (always on physical maps)
    // Hint parts are drawn shapes, blinking once a second, shown again at the end.
    bool hintDrawnShapes = false;
    bool hintShapesToggle = false;  // hint parts without a sprite are shapes switched on and off
    float hintSkeletonDim = 0.5f;   // the grey a hint skeleton blinks to
    bool sparseMasks = false;       // the physical stroke also lays masks, far apart
};

// The rules of map `no`; the defaults for a map without any.
const MapRules& RulesOf(int no);
