/*
 * Moves colours, transforms and plain numbers towards end values over time, once per frame in
 * EndFrame. Tweens live in reusable slots; a handle or a list entry names a slot plus a
 * generation, and ending a tween raises the generation so that older references stop matching. A
 * separate list keeps the starting order and is cleaned of dead entries after each pass. Setters
 * and completion callbacks may start or kill tweens while the pass runs, which is why slots are
 * recycled with care and list entries are checked before use.
 */
#include "engine/anim/tween_runner.h"

#include <algorithm>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/tintable.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Clock times are multiples of 1/60 s in floating point: a 0.5 s tween must
// end on frame 30 even when 30/60 - 0 comes out a hair short of 0.5.
constexpr double kTimeSlack = 1e-6;

std::string CurrentExceptionText() {
    try {
        // Rethrows the exception being handled to learn its type, so this may only be called from
        // inside a catch block.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

// ---- Handles -------------------------------------------------------------

Tween& Tween::OnComplete(std::function<void()> fn) {
    // A default handle has no runner and a finished one is not found; both fall through, so a
    // chain of calls stays valid.
    if (auto* s = runner ? runner->Find(*this) : nullptr) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = runner ? runner->Find(*this) : nullptr) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* s = runner ? runner->Find(*this) : nullptr) s->delay = std::max(0.0f, seconds);
    return *this;
}

void Tween::Kill() {
    if (runner && runner->Find(*this)) runner->Release(slot);
}

bool Tween::IsActive() const { return runner && runner->Find(*this); }

// ---- Starting ------------------------------------------------------------

TweenRunner::Slot* TweenRunner::Find(const Tween& handle) {
    // The generation check is what separates a handle to an ended tween from the new tween that
    // now uses the same slot.
    if (handle.slot >= slots.size()) return nullptr;
    Slot& s = slots[handle.slot];
    return s.live && s.generation == handle.generation ? &s : nullptr;
}

Tween TweenRunner::Start(Kind kind, GameObject& owner, Value to, float seconds) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        // Room for every slot up front, so releasing and re-listing in a
        // frame never allocate.
        if (freeSlots.capacity() < slots.size()) freeSlots.reserve(2 * slots.size());
        if (order.capacity() < 2 * slots.size()) order.reserve(4 * slots.size());
    }
    Slot& s = slots[index];
    s.live = true;
    s.begun = false;
    s.hasTargetLife = false;
    s.kind = kind;
    s.ease = defaultEase;
    // 0 marks a tween started between passes. One started by a callback carries the number of the
    // running pass, which EndFrame skips.
    s.bornInPass = inPass ? passCount : 0;
    s.startTime = owner.world().clock().FrameTime();
    s.delay = 0;
    // A negative length becomes 0, which makes the tween write its end value and complete the
    // first time it runs.
    s.duration = std::max(0.0f, seconds);
    s.owner = &owner;
    s.tintable = nullptr;
    s.to = to;
    // Killed tweens stay listed until a pass ends; tweens started and killed
    // in a loop between frames must not grow the list without end.
    if (!inPass && order.size() == order.capacity()) CompactOrder();
    // The generation is stored with the index because the slot may be freed and reused before this
    // entry is removed; the old entry then no longer matches.
    order.push_back({index, s.generation});
    ++active;
    return Tween(this, index, s.generation);
}

Tween TweenRunner::TweenColor(Tintable& target, GameObject& owner, Color to, float seconds) {
    Tween t = Start(Kind::Color, owner, Value{{to.r, to.g, to.b, to.a}}, seconds);
    Slot& s = slots[t.slot];
    s.tintable = &target;
    // A target that is an Object gets its own life check, since it can be destroyed while the
    // owner lives on. For other targets only the owner's life is watched.
    if (auto* object = dynamic_cast<const Object*>(&target)) {
        s.targetLife = object->LifeToken();
        s.hasTargetLife = true;
    }
    return t;
}

Tween TweenRunner::TweenScale(GameObject& object, Vec3 to, float seconds) {
    return Start(Kind::Scale, object, Value{{to.x, to.y, to.z, 0}}, seconds);
}

Tween TweenRunner::TweenPosition(GameObject& object, Vec3 to, float seconds) {
    return Start(Kind::Position, object, Value{{to.x, to.y, to.z, 0}}, seconds);
}

Tween TweenRunner::TweenLocalPosition(GameObject& object, Vec3 to, float seconds) {
    return Start(Kind::LocalPosition, object, Value{{to.x, to.y, to.z, 0}}, seconds);
}

Tween TweenRunner::TweenFloat(GameObject& owner, std::function<float()> get, std::function<void(float)> set,
                              float to, float seconds) {
    Tween t = Start(Kind::Float, owner, Value{{to, 0, 0, 0}}, seconds);
    Slot& s = slots[t.slot];
    s.get = std::move(get);
    s.set = std::move(set);
    return t;
}

// ---- Ending --------------------------------------------------------------

void TweenRunner::Release(uint32_t index) {
    Slot& s = slots[index];
    if (!s.live) return;
    s.live = false;
    // From here on, handles and list entries made for this tween no longer match, even before the
    // slot is reused.
    ++s.generation;
    --active;
    // A setter that kills its own tween is still running inside that slot.
    if (writing == static_cast<int64_t>(index)) return;
    Recycle(index);
}

void TweenRunner::Recycle(uint32_t index) {
    Slot& s = slots[index];
    // Clearing the functions now frees whatever they captured, instead of holding it until the
    // slot is used again.
    s.get = nullptr;
    s.set = nullptr;
    s.onComplete = nullptr;
    s.owner.Reset();
    s.targetLife.reset();
    s.tintable = nullptr;
    freeSlots.push_back(index);
}

void TweenRunner::KillAll() {
    for (uint32_t i = 0; i < slots.size(); ++i) Release(i);
}

// ---- Running -------------------------------------------------------------

TweenRunner::Value TweenRunner::Read(const Slot& s) const {
    // Needs a living owner, even for colours and floats; EndFrame checks that before it reads or
    // writes.
    const Transform& t = s.owner.Get()->transform();
    switch (s.kind) {
        case Kind::Color: {
            Color c = s.tintable->GetColor();
            return {{c.r, c.g, c.b, c.a}};
        }
        case Kind::Scale: {
            Vec3 v = t.LocalScale();
            return {{v.x, v.y, v.z, 0}};
        }
        case Kind::Position: {
            Vec3 v = t.Position();
            return {{v.x, v.y, v.z, 0}};
        }
        case Kind::LocalPosition: {
            Vec3 v = t.LocalPosition();
            return {{v.x, v.y, v.z, 0}};
        }
        case Kind::Float:
            return {{s.get ? s.get() : 0, 0, 0, 0}};
    }
    return {};
}

void TweenRunner::Write(Slot& s, const Value& value) {
    Transform& t = s.owner.Get()->transform();
    const float* v = value.v;
    switch (s.kind) {
        case Kind::Color:
            s.tintable->SetColor({v[0], v[1], v[2], v[3]});
            break;
        case Kind::Scale:
            t.SetLocalScale({v[0], v[1], v[2]});
            break;
        case Kind::Position:
            t.SetPosition({v[0], v[1], v[2]});
            break;
        case Kind::LocalPosition:
            t.SetLocalPosition({v[0], v[1], v[2]});
            break;
        case Kind::Float:
            if (s.set) s.set(v[0]);
            break;
    }
}

void TweenRunner::EndFrame(World& world) {
    ++passCount;
    inPass = true;
    const double now = world.clock().FrameTime();
    // Tweens started by callbacks during the pass are listed after `count`
    // and wait for the next frame.
    const size_t count = order.size();
    for (size_t k = 0; k < count; ++k) {
        // Copied, because a callback may start a tween and grow `order`, which can move its
        // entries.
        const Entry entry = order[k];
        Slot& s = slots[entry.slot];
        if (!s.live || s.generation != entry.generation || s.bornInPass == passCount) continue;
        GameObject* owner = s.owner.Get();
        if (!owner || owner->DestroyPending() || (s.hasTargetLife && s.targetLife.expired())) {
            Release(entry.slot);
            continue;
        }
        // Negative while the delay lasts. Started at 2.0 with a delay of 0.5, a tween has -0.25 at
        // 2.25 and waits; at 2.5 it has 0 and begins.
        const double elapsed = now - s.startTime - s.delay;
        if (elapsed + kTimeSlack < 0) continue;
        // A zero duration is done at once, so the division below is never by zero.
        const bool done = elapsed + kTimeSlack >= s.duration;

        // Marks the slot as busy while the getter and setter run, so a Release from inside them
        // ends the tween without clearing the function being executed.
        writing = entry.slot;
        try {
            if (!s.begun) {
                s.begun = true;
                s.from = Read(s);
            }
            // The last write uses the end value itself, with no rounding from the blend. Before
            // that, going from 2 to 6 at an eased progress of 0.25 gives 3.
            Value value = s.to;
            if (!done) {
                float p = ApplyEase(s.ease, static_cast<float>(elapsed / s.duration));
                for (int i = 0; i < 4; ++i) value.v[i] = s.from.v[i] + (s.to.v[i] - s.from.v[i]) * p;
            }
            Write(s, value);
        } catch (...) {
            log::Error("a tween on '{}' failed and was stopped: {}", owner->Path(), CurrentExceptionText());
            Release(entry.slot);
        }
        // Must come before the Release for finished tweens below, which would otherwise take the
        // slot for busy and not recycle it.
        writing = -1;
        if (!s.live) {
            // The tween was killed by its own getter or setter, or stopped after an exception.
            // Release held the slot back then, so it is recycled here.
            if (s.generation == entry.generation + 1) Recycle(entry.slot);
            continue;
        }
        if (done) {
            // Taken out first because Release clears the slot's functions. The callback therefore
            // runs with its tween already inactive, and may start a new one in the same slot.
            std::function<void()> fn = std::move(s.onComplete);
            s.onComplete = nullptr;
            Release(entry.slot);
            if (fn) world.Guard(nullptr, "a tween's completion", fn);
        }
    }
    inPass = false;
    CompactOrder();
}

void TweenRunner::CompactOrder() {
    // The remaining entries keep their order. Start does not call this during a pass, because
    // EndFrame is walking the list by position.
    std::erase_if(order, [&](const Entry& e) {
        const Slot& s = slots[e.slot];
        return !s.live || s.generation != e.generation;
    });
}

TweenRunner& Tweens(World& world) {
    // The runner is added to the world on first use, so callers need no setup.
    if (auto* runner = world.GetSubsystem<TweenRunner>()) return *runner;
    return world.AddSubsystem<TweenRunner>();
}

Tween TweenColor(Tintable& target, GameObject& owner, Color to, float seconds) {
    // The owner picks the world, and so the clock and the runner; the target need not belong to an
    // object.
    return Tweens(owner.world()).TweenColor(target, owner, to, seconds);
}
Tween TweenScale(GameObject& object, Vec3 to, float seconds) {
    return Tweens(object.world()).TweenScale(object, to, seconds);
}
Tween TweenPosition(GameObject& object, Vec3 to, float seconds) {
    return Tweens(object.world()).TweenPosition(object, to, seconds);
}
Tween TweenLocalPosition(GameObject& object, Vec3 to, float seconds) {
    return Tweens(object.world()).TweenLocalPosition(object, to, seconds);
}
Tween TweenFloat(GameObject& owner, std::function<float()> get, std::function<void(float)> set, float to,
                 float seconds) {
    return Tweens(owner.world()).TweenFloat(owner, std::move(get), std::move(set), to, seconds);
}

}  // namespace engine
