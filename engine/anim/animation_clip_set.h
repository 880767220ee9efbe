#pragma once
// An animation controller: the states an Animator moves between, the tracks
// each state plays on the animator's object and its descendants, and the
// transitions between states. Loaded from a JSON file under the content root:
//
//   {
//     "default": "idle",                       // optional; the first state otherwise
//     "states": [
//       {"name": "idle", "length": 1.0, "loop": true, "tracks": [
//         {"path": "Arm/Hand", "property": "rotation",
//          "keyframes": [{"t": 0, "v": 0}, {"t": 0.5, "v": 30}, {"t": 1, "v": 0}]}
//       ]},
//       {"name": "Win", "length": 0.5, "next": "Win Loop 1", "tracks": [
//         {"path": "", "property": "scale", "keyframes": [{"t": 0, "v": [1, 1]}, {"t": 0.5, "v":
//         [1.2, 1.2]}]},
//         {"path": "Star", "property": "active", "keyframes": [{"t": 0, "v": false}, {"t": 0.25, "v": true}]}
//       ]},
//       {"name": "Win Loop 1", "length": 2, "loop": true}
//     ],
//     "transitions": [
//       {"from": "idle", "trigger": "Win", "to": "Win"},
//       {"from": "any", "trigger": "Lose", "to": "Lose"}
//     ]
//   }
//
// States: "name" (unique), "length" in seconds (0 to 3600), "loop" (default false;
// a looping state needs a length above 0), "next" (the state to go to when
// this one reaches its end; not with "loop"), "tracks". A state that neither
// loops nor has a next holds its last pose.
//
// Tracks: "path" is "" for the animator's own object or child names joined
// with '/' ("Arm/Hand"); "property" is one of
//   position  [x, y] or [x, y, z], local; with two numbers z is left alone
//   rotation  degrees about z, local
//   scale     [x, y] or [x, y, z], local; with two numbers z is left alone
//   color     [r, g, b] or [r, g, b, a], set on every Tintable of the object
//   active    true or false; steps to each key's value at its time
// Keyframes are {"t": seconds (0 to 3600), "v": value} in order of time, with
// positions, scales and degrees from -1e6 to 1e6 and colours from 0 to 1; values between
// keys are linear, and before the first or after the last key the nearest
// key's value holds.
//
// Transitions: from a state's name, or "any", to another state when a
// trigger is set. "from" transitions of the current state are tried before
// "any" ones, each in file order.
//
// Unknown keys are errors, so a misspelt key never silently does nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"

namespace engine {

enum class AnimatedProperty { Position, Rotation, Scale, Color, Active };

struct Keyframe {
    float time = 0;
    float value[4] = {0, 0, 0, 0};  // only the first `width` numbers count
};

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    int width = 1;  // numbers a value has: 1 (rotation, active), 2-3 (position, scale), 3-4 (color)
    std::vector<Keyframe> keys;

    // The value at `time` into the state, into out[0..width). Active tracks
    // step (1 or 0); the others interpolate linearly.
    void Sample(float time, float out[4]) const;
};

struct AnimationState {
    std::string name;
    float length = 0;
    bool loop = false;
    int next = -1;  // index of the state to go to at the end, or -1
    std::vector<AnimationTrack> tracks;
};

struct TriggerTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    std::string trigger;
    int to = 0;
};

struct AnimationClipSet {
    std::string file;  // where it was loaded from, for messages
    std::vector<AnimationState> states;
    std::vector<TriggerTransition> transitions;
    int defaultState = 0;

    // Index of the state with this name, or -1.
    int FindState(std::string_view name) const;
    // Most tracks any one state has (animators size their bindings once).
    size_t MaxTracks() const;
};

struct AnimationClipSetLoad {
    std::shared_ptr<const AnimationClipSet> clips;  // null when there were errors
    std::vector<ContentError> errors;
};

// `file` names the source in errors and in the result.
AnimationClipSetLoad ParseAnimationClipSet(std::string_view text, std::string file);

}  // namespace engine
