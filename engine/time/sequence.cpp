#include "engine/time/sequence.h"

#include "engine/time/scheduler.h"

namespace engine {

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A child hands control back to the sequence that awaited it; a root
    // stops here and the scheduler sees it is done.
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::ChildAwaiter::await_suspend(Handle parent) noexcept {
    child.promise().run = parent.promise().run;
    child.promise().continuation = parent;
    return child;
}

void SuspendOn(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> until) {
    SequenceRun* run = h.promise().run;
    if (!run) return;  // awaited outside a scheduler; nothing will resume it
    run->leaf = h;
    run->wait = kind;
    run->waitSeconds = seconds;
    run->until = std::move(until);
}

}  // namespace engine
