#pragma once
// Tweens: a value moving from where it is to a target over some seconds, on
// the world clock. The runner is a world subsystem; Tweens(world) reaches it.
//
// Timing: tweens advance in the runner's EndFrame, after every LateUpdate of
// the frame, so they win over what components wrote that frame. Add the
// runner before the renderer so a frame draws what its tweens wrote. A tween
// started at clock time T (in a frame, or between frames) reaches its end
// value in the first frame at or after T + delay + seconds, and its
// completion callback runs right after. Duration 0 lands on the end value in
// the runner's next pass.
//
// Each tween belongs to an owner object and is killed silently (no callback)
// once the owner is being destroyed. Two tweens on the same value do not
// cancel each other: both write every frame, in the order they were started.
// Completion callbacks may start tweens (they first run in the next frame)
// and destroy objects. Slots are reused, so a steady stream of tweens does
// not allocate frame after frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"

namespace engine {

class GameObject;
class Tintable;
class World;

class TweenRunner final : public Subsystem {
  public:
    TweenRunner() = default;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // Ease of tweens started from now on, unless they SetEase.
    void SetDefaultEase(Ease ease) { defaultEase = ease; }
    Ease DefaultEase() const { return defaultEase; }

    // `target` is usually a component of `owner`; when the target is itself
    // destroyed the tween ends too.
    Tween TweenColor(Tintable& target, GameObject& owner, Color to, float seconds);
    Tween TweenScale(GameObject& object, Vec3 to, float seconds);     // local scale
    Tween TweenPosition(GameObject& object, Vec3 to, float seconds);  // world position
    Tween TweenLocalPosition(GameObject& object, Vec3 to, float seconds);
    Tween TweenFloat(GameObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
                     float seconds);

    size_t ActiveCount() const { return active; }
    void KillAll();

    void EndFrame(World& world) override;

  private:
    friend class Tween;
    enum class Kind : uint8_t { Color, Scale, Position, LocalPosition, Float };
    struct Value {
        float v[4] = {0, 0, 0, 0};
    };
    struct Slot {
        uint32_t generation = 0;
        bool live = false;
        bool begun = false;
        bool hasTargetLife = false;
        Kind kind = Kind::Float;
        Ease ease = Ease::OutQuad;
        uint64_t bornInPass = 0;  // pass number it was started in, 0 outside passes
        double startTime = 0;
        float delay = 0;
        float duration = 0;
        Ref<GameObject> owner;
        std::weak_ptr<const void> targetLife;
        Tintable* tintable = nullptr;
        Value from, to;
        std::function<float()> get;
        std::function<void(float)> set;
        std::function<void()> onComplete;
    };

    Tween Start(Kind kind, GameObject& owner, Value to, float seconds);
    Slot* Find(const Tween& handle);
    void Release(uint32_t index);
    void Recycle(uint32_t index);
    void CompactOrder();
    Value Read(const Slot& s) const;
    void Write(Slot& s, const Value& value);

    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };

    std::deque<Slot> slots;  // a deque keeps references stable while callbacks start more
    std::vector<uint32_t> freeSlots;
    std::vector<Entry>
        order;  // live tweens in the order they were started (plus dead ones until a pass ends)
    size_t active = 0;
    Ease defaultEase = Ease::OutQuad;
    uint64_t passCount = 0;
    bool inPass = false;
    int64_t writing = -1;  // slot whose setter runs; its release waits until the setter returns
};

// The world's runner, added on first use. Add it at start-up (before the
// renderer); adding it from inside another subsystem's frame hooks is not safe.
TweenRunner& Tweens(World& world);

// Shorthands through the owner's world.
Tween TweenColor(Tintable& target, GameObject& owner, Color to, float seconds);
Tween TweenScale(GameObject& object, Vec3 to, float seconds);
Tween TweenPosition(GameObject& object, Vec3 to, float seconds);
Tween TweenLocalPosition(GameObject& object, Vec3 to, float seconds);
Tween TweenFloat(GameObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
                 float seconds);

}  // namespace engine
