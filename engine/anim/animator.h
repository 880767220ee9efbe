#pragma once
// Plays an animation controller (see animation_clip_set.h) on its object and
// the objects below it, on the world clock, one state at a time.
//
// Each Update, in this order: at most one trigger transition is taken (the
// current state's own transitions first, then "any"), the state's time moves
// on by the frame's delta times speed, a state that reached its end loops or
// moves to its "next" (the time past the end carries over), and the tracks
// are sampled onto their objects. So a state entered at time T shows the
// next state's name from the first frame at or after T + length.
//
// Triggers: SetTrigger sets a flag that the first transition using it
// consumes. A trigger no transition of the current state uses stays set until
// a later state uses it or ResetTrigger clears it, so a "Win" set a frame
// early still fires once the state that answers it is reached.
//
// A disabled animator (or one on an inactive object) does nothing and keeps
// its state and time; Play and triggers still take effect. Objects named in a
// track but missing are skipped, with one warning per path.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip_set.h"
#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class Animator : public Component {
  public:
    // Fields set by templates.
    AssetPath controller;  // JSON under the content root, loaded through the world's AnimationLibrary
    float speed = 1;       // times the world clock; 0 or below holds the pose

    // Uses this controller instead of the `controller` file, from its default state.
    void SetController(std::shared_ptr<const AnimationClipSet> clips);
    bool HasController() const { return clips != nullptr; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Jumps to the state at once, at its start, and shows its first pose.
    // An unknown name logs a warning and changes nothing.
    void Play(std::string_view stateName);

    // The state's name, valid until the state changes; "" for a layer other
    // than 0 or before the controller has loaded (the object was never active).
    std::string_view CurrentStateName(int layer = 0) const;
    // Time in the state over its length: 0 at entry, 1 at its end, 1.5
    // halfway through a looping state's second round. It goes on growing
    // while a state that neither loops nor moves on holds its last pose; a
    // state of length 0 reads 1.
    double NormalizedTime() const;

    void Awake() override;
    void Update() override;

  private:
    bool EnsureLoaded();
    void Enter(int state, double time);
    void TakeTriggerTransition();
    void Advance(double dt);
    void Sample();
    void WarnMissing(const std::string& path);

    std::shared_ptr<const AnimationClipSet> clips;
    bool loadFailed = false;
    int current = -1;
    double stateTime = 0;
    std::vector<std::string> triggers;
    std::vector<Ref<GameObject>> bindings;  // per track of the current state
    std::vector<std::string> warnedPaths;
};

}  // namespace engine
