/*
 * Runs a small state machine over shared, read-only clip data and writes the current state's
 * tracks onto scene objects. The controller is loaded lazily, on waking, on an update or when a
 * state is played, and one failed load blocks further tries until a controller is set directly.
 * Each update consumes a trigger, moves time on, then samples. State changes share one entry step
 * that also drops the cached track targets, since those are indexed by the current state's track
 * order.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_library.h"
#include "engine/core/game_object.h"
#include "engine/core/tintable.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Frame times are sums of 1/60 s steps; a state of 0.5 s must end on frame 30,
// not one frame late because the sum came out a hair short.
constexpr double kTimeSlack = 1e-6;
// Zero-length states chained by "next" would otherwise spin forever.
constexpr int kMaxHopsPerFrame = 16;

}  // namespace

// Sizes `bindings` for the state with the most tracks, so Sample can index it by track in
// whichever state is current. Null leaves no state, and because loadFailed is cleared too, the
// next EnsureLoaded goes back to the `controller` file if one is named.
void Animator::SetController(std::shared_ptr<const AnimationClipSet> value) {
    clips = std::move(value);
    loadFailed = false;
    current = -1;
    if (!clips) return;
    bindings.assign(clips->MaxTracks(), Ref<GameObject>{});
    Enter(clips->defaultState, 0);
}

bool Animator::EnsureLoaded() {
    if (clips) return true;
    if (loadFailed || controller.Empty()) return false;
    loadFailed = true;  // until it loads: errors are logged once, not every frame
    AnimationLibrary* library = FindAnimationLibrary(world());
    if (!library) return false;
    const AnimationClipSetLoad& load = library->Load(controller);
    if (!load.clips) {
        log::Error("{} has no animation: its controller {} did not load", DescribeForLog(), controller.path);
        return false;
    }
    SetController(load.clips);
    return true;
}

void Animator::Awake() { EnsureLoaded(); }

void Animator::SetTrigger(std::string_view name) {
    if (!IsTriggerSet(name)) triggers.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    std::erase_if(triggers, [&](const std::string& t) { return t == name; });
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers.begin(), triggers.end(), name) != triggers.end();
}

void Animator::Play(std::string_view stateName) {
    if (!EnsureLoaded()) {
        log::Warning("{} cannot play \"{}\": it has no controller", DescribeForLog(), stateName);
        return;
    }
    int state = clips->FindState(stateName);
    if (state < 0) {
        log::Warning("{} has no state \"{}\" in {}", DescribeForLog(), stateName, clips->file);
        return;
    }
    Enter(state, 0);
    // While inactive or disabled only the state changes; its pose is written by the next Update.
    if (IsActiveAndEnabled()) Sample();
}

std::string_view Animator::CurrentStateName(int layer) const {
    if (layer != 0 || !clips || current < 0) return {};
    return clips->states[static_cast<size_t>(current)].name;
}

double Animator::NormalizedTime() const {
    if (!clips || current < 0) return 0;
    double length = clips->states[static_cast<size_t>(current)].length;
    return length > 0 ? stateTime / length : 1;
}

void Animator::Enter(int state, double time) {
    current = state;
    stateTime = time;
    // Bound on first sample, so children made after the animator are found.
    for (auto& b : bindings) b.Reset();
}

void Animator::WarnMissing(const std::string& path) {
    if (std::find(warnedPaths.begin(), warnedPaths.end(), path) != warnedPaths.end()) return;
    warnedPaths.push_back(path);
    log::Warning("{}: {} animates \"{}\", which is not below the animator; that track is skipped",
                 DescribeForLog(), clips->file, path);
}

void Animator::Update() {
    if (!EnsureLoaded()) return;
    TakeTriggerTransition();
    // A negative speed counts as 0: time stands still, but triggers still switch states and the
    // tracks are still written.
    Advance(world().clock().DeltaTime() * std::max(0.0f, speed));
    Sample();
}

void Animator::TakeTriggerTransition() {
    if (triggers.empty()) return;
    // Pass 0 looks at transitions from the current state, pass 1 at those from any state. The
    // order of the transitions decides, not the order in which triggers were set. Only the trigger
    // that matched is erased; the rest stay set for later updates.
    for (int pass = 0; pass < 2; ++pass) {
        int from = pass == 0 ? current : TriggerTransition::kAnyState;
        for (const TriggerTransition& t : clips->transitions) {
            if (t.from != from) continue;
            auto set = std::find(triggers.begin(), triggers.end(), t.trigger);
            if (set == triggers.end()) continue;
            triggers.erase(set);
            Enter(t.to, 0);
            return;
        }
    }
}

void Animator::Advance(double dt) {
    stateTime += dt;
    for (int hop = 0; hop < kMaxHopsPerFrame; ++hop) {
        const AnimationState& s = clips->states[static_cast<size_t>(current)];
        // A looping state has no next, so it returns here and its time keeps growing; Sample does
        // the wrapping. With length 0.5, a time of 0.51 enters the next state at 0.01, while
        // 0.4999999 counts as the end and enters it at 0, the max keeping the carried time from
        // going negative.
        if (s.next < 0 || stateTime + kTimeSlack < s.length) return;
        Enter(s.next, std::max(0.0, stateTime - s.length));
    }
}

void Animator::Sample() {
    const int sampling = current;
    const AnimationState& s = clips->states[static_cast<size_t>(current)];
    double t = stateTime;
    if (s.loop) {
        // The slack is added before wrapping and taken off after, so a time just short of a full
        // round shows the start of the next one. With length 1, 2.25 gives 0.25, and 0.9999999
        // gives a hair below 0, which the next line lifts to 0.
        t = std::fmod(stateTime + kTimeSlack, static_cast<double>(s.length)) - kTimeSlack;
        if (t < 0) t = 0;
    } else if (t > s.length) {
        t = s.length;
    }
    float value[4];
    for (size_t i = 0; i < s.tracks.size(); ++i) {
        // Something woken by an active track may have played another state.
        if (current != sampling) return;
        // Empty after Enter, so the first sample looks the child up by path. A failed lookup is
        // not remembered and is tried again on each sample, so a child added later is picked up.
        GameObject* target = bindings[i].Get();
        if (!target) {
            target = gameObject().FindChild(s.tracks[i].path);
            if (!target) {
                WarnMissing(s.tracks[i].path);
                continue;
            }
            bindings[i] = target;
        }
        const AnimationTrack& track = s.tracks[i];
        track.Sample(static_cast<float>(t), value);
        Transform& tr = target->transform();
        switch (track.property) {
            case AnimatedProperty::Position:
                tr.SetLocalPosition({value[0], value[1], track.width == 3 ? value[2] : tr.LocalPosition().z});
                break;
            case AnimatedProperty::Rotation:
                tr.SetLocalRotation(value[0]);
                break;
            case AnimatedProperty::Scale:
                tr.SetLocalScale({value[0], value[1], track.width == 3 ? value[2] : tr.LocalScale().z});
                break;
            case AnimatedProperty::Color:
                for (size_t c = 0; c < target->ComponentCount(); ++c)
                    if (auto* tint = dynamic_cast<Tintable*>(target->ComponentAt(c)))
                        tint->SetColor({value[0], value[1], value[2], value[3]});
                break;
            case AnimatedProperty::Active:
                target->SetActive(value[0] > 0.5f);
                break;
        }
    }
}

}  // namespace engine
