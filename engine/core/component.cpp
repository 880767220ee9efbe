/*
 * Ties a component to the world that runs it. The timing calls reach the world's scheduler through
 * the owner object and pass this component as the key, which is how its sequences and delayed
 * calls are found again. They need an attached component, while SetEnabled and the naming methods
 * also work before that.
 */
#include "engine/core/component.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

namespace {
// One bit each, so they combine: a type without Update and FixedUpdate ends up with 1 | 4 = 5.
constexpr uint8_t kLacksUpdate = 1, kLacksLate = 2, kLacksFixed = 4;
}

// An override must not call this base version, since that would mark the callback as missing.
void Component::Update() { lacks |= kLacksUpdate; }
void Component::LateUpdate() { lacks |= kLacksLate; }
void Component::FixedUpdate() { lacks |= kLacksFixed; }

Transform& Component::transform() const { return owner->transform(); }
World& Component::world() const { return owner->world(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    // Changed before the world is told, so code reached from the notice reads the new value.
    enabled = value;
    // Before it is attached there is nobody to notify; Attach reads the flag.
    if (owner) world().ComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const { return enabled && owner && owner->ActiveInHierarchy(); }

std::string Component::TypeName() const { return owner ? world().TypeNameOf(*this) : "component"; }

std::string Component::DescribeForLog() const {
    return owner ? fmt::format("{} on '{}'", TypeName(), owner->Path()) : TypeName();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    World& w = world();
    if (destroyPending || !owner->ActiveInHierarchy()) {
        // Like an inactive object in any engine: it cannot run sequences.
        log::Warning("{} cannot start a timed sequence while its object is inactive", DescribeForLog());
        // The sequence never reaches the scheduler, and the caller gets a default handle.
        return {};
    }
    // The clock says whether this runs inside a physics step, which decides the steps the sequence
    // resumes on.
    return w.scheduler().Start(this, std::move(sequence), w.clock().Time(), w.clock().InFixedStep());
}

void Component::StopSequence(SequenceHandle handle) { world().scheduler().Stop(handle); }
void Component::StopAllSequences() { world().scheduler().StopAll(this); }

// Unlike StartSequence, this does not check whether the object is active.
void Component::Invoke(std::string name, double delay, std::function<void()> fn) {
    world().scheduler().Invoke(this, std::move(name), world().clock().Time(), delay, std::move(fn));
}
void Component::InvokeRepeating(std::string name, double delay, double rate, std::function<void()> fn) {
    world().scheduler().InvokeRepeating(this, std::move(name), world().clock().Time(), delay, rate,
                                        std::move(fn));
}
void Component::CancelInvoke(std::string_view name) { world().scheduler().CancelInvoke(this, name); }
void Component::CancelInvoke() { world().scheduler().CancelInvokes(this); }
bool Component::IsInvoking(std::string_view name) const {
    // The scheduler is given the same non-const owner pointer that Invoke passed, hence the cast
    // in a const method.
    return const_cast<Component*>(this)->world().scheduler().IsInvoking(const_cast<Component*>(this), name);
}
bool Component::IsInvoking() const {
    return const_cast<Component*>(this)->world().scheduler().IsInvoking(const_cast<Component*>(this));
}

}  // namespace engine
