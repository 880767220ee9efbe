/*
 * Waits on the world's scheduler, then posts the completion to the world, wrapped so that it runs
 * only while its Deferred still exists.
 */
#include "platform/deferred.h"

#include <utility>

#include "engine/core/world.h"

namespace platform {

Deferred::Deferred(engine::World& world, std::string label) : world(world), label(std::move(label)) {}

Deferred::~Deferred() { world.scheduler().Forget(this); }

std::function<void()> Deferred::Guarded(std::function<void()> fn) const {
    // Holding alive weakly lets the destructor end it; the test happens when the wrapper runs, not
    // when it is queued.
    return [weak = std::weak_ptr<char>(alive), fn = std::move(fn)] {
        if (!weak.expired() && fn) fn();
    };
}

void Deferred::After(double seconds, std::function<void()> fn) {
    engine::World* w = &world;
    world.scheduler().Invoke(this, "latency", world.clock().Time(), seconds,
                             [w, fn = Guarded(std::move(fn))]() mutable { w->Post(std::move(fn)); });
}

void Deferred::Post(std::function<void()> fn) { world.Post(Guarded(std::move(fn))); }

}  // namespace platform
