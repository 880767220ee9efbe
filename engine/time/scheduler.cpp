/*
 * Keeps a list of coroutine runs and a list of delayed calls, and advances them from a frame pass
 * and a physics pass. Resume runs a sequence to its next wait, where SuspendOn fills in the run's
 * wait fields, and Due later reads those fields to decide whether a pass may resume it. Stopping
 * and cancelling only set flags; Compact removes the entries once the shared depth counter is back
 * at zero. SetMoment has to advance the counters before a pass, or runs that suspended in the
 * current frame or step stay put.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/log/check.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Absorbs rounding in summed times: 0.1 + 0.2 comes out slightly above 0.3, and without the slack
// a pass at 0.3 would leave that wait for the next frame.
constexpr double kTimeSlack = 1e-9;

std::string Describe(const ScheduleOwner* owner) { return owner ? owner->DescribeForLog() : "no owner"; }

}  // namespace

Scheduler::~Scheduler() {
    for (auto& run : runs)
        if (run->root) run->root.destroy();
}

SequenceHandle Scheduler::Start(ScheduleOwner* owner, Sequence sequence, double now, bool physicsMode) {
    if (!sequence.Valid()) return {};
    auto run = std::make_unique<SequenceRun>();
    run->id = nextId++;
    run->owner = owner;
    run->root = sequence.Release();
    run->leaf = run->root;
    run->physicsMode = physicsMode;
    run->root.promise().run = run.get();
    SequenceRun& ref = *run;
    runs.push_back(std::move(run));
    // The id is copied out first because Resume may finish the sequence, and Compact may then free
    // the run that ref points to.
    SequenceHandle handle{ref.id};
    Resume(ref, now);
    return handle;
}

void Scheduler::Resume(SequenceRun& run, double now) {
    run.wait = WaitKind::None;
    run.resuming = true;
    ++depth;
    // One resume can cross several coroutines: a child that ends transfers straight to its parent,
    // which runs on to its next wait. Exceptions don't come out here, because the promise stores
    // them.
    run.leaf.resume();
    --depth;
    run.resuming = false;
    if (run.root.done()) {
        run.stopped = true;
        if (auto error = run.root.promise().error) {
            log::Error("exception in a timed sequence of {}: {}", Describe(run.owner), ExceptionText(error));
            if (FailFast()) std::rethrow_exception(error);
        }
    } else if (run.wait == WaitKind::None) {
        // Suspended on something that is not one of our waits: nothing would
        // ever resume it, so say so instead of leaking it silently.
        log::Error("a timed sequence of {} waited on something the scheduler cannot resume",
                   Describe(run.owner));
        run.stopped = true;
    } else {
        // Counted from the pass that resumed it, so lateness adds up. With 1/60 s frames, a 0.04 s
        // wait begun at 0 ends at 0.05; the next one is due at 0.09 and ends at 0.1.
        run.wakeTime = now + run.waitSeconds;
        run.suspendedFrame = currentFrame;
        run.suspendedStep = currentStep;
    }
    if (run.stopped && depth == 0) Compact();
}

// Outside a pass or resume, the frame is destroyed before this returns. A sequence that stops
// itself runs on to its next suspension. An empty handle matches nothing, as ids start at 1.
void Scheduler::Stop(SequenceHandle handle) {
    for (auto& run : runs)
        if (run->id == handle.id) run->stopped = true;
    if (depth == 0) Compact();
}

void Scheduler::StopAll(ScheduleOwner* owner) {
    for (auto& run : runs)
        if (run->owner == owner) run->stopped = true;
    if (depth == 0) Compact();
}

bool Scheduler::IsRunning(SequenceHandle handle) const {
    return std::any_of(runs.begin(), runs.end(),
                       [&](const auto& r) { return r->id == handle.id && !r->stopped; });
}

size_t Scheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(runs.begin(), runs.end(), [](const auto& r) { return !r->stopped; }));
}

void Scheduler::Compact() {
    // A frame is destroyed only when no resume is on the stack: a sequence
    // may stop itself or its owner from inside its own body.
    auto it = std::stable_partition(runs.begin(), runs.end(),
                                    [](const auto& r) { return !r->stopped || r->resuming; });
    // Partitioning keeps the stopped runs intact behind `it`; remove_if could leave moved-from
    // pointers there and lose the frames still to be destroyed.
    for (auto i = it; i != runs.end(); ++i)
        if ((*i)->root) (*i)->root.destroy();
    runs.erase(it, runs.end());
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const Call& c) { return c.cancelled; }),
                calls.end());
}

bool Scheduler::Due(const SequenceRun& run, double now, bool physicsPass) const {
    if (run.stopped || run.resuming) return false;
    if (physicsPass ? currentStep <= run.suspendedStep : currentFrame <= run.suspendedFrame) return false;
    bool ownPass = run.physicsMode == physicsPass;
    switch (run.wait) {
        case WaitKind::None:
            return false;
        case WaitKind::PhysicsStep:
            // Ignores physicsMode: a frame sequence can wait for a physics step, and its later
            // waits go back to the frame pass.
            return physicsPass;
        case WaitKind::Frame:
            return ownPass;
        case WaitKind::Seconds:
            return ownPass && now + kTimeSlack >= run.wakeTime;
        case WaitKind::Until:
            return ownPass && run.until && run.until();
    }
    return false;
}

void Scheduler::ResumeDue(double now, bool physicsPass) {
    // Runs started during the pass are appended; they already ran to their
    // first wait, so only the runs present at the start are visited.
    size_t count = runs.size();
    for (size_t i = 0; i < count; ++i) {
        // The reference survives growth of `runs` because the vector holds pointers, and nothing
        // is removed meanwhile since both callers raise depth.
        SequenceRun& run = *runs[i];
        bool due = false;
        try {
            due = Due(run, now, physicsPass);
        } catch (...) {
            log::Error("exception in the wait condition of a timed sequence of {}: {}", Describe(run.owner),
                       ExceptionText(std::current_exception()));
            run.stopped = true;
            if (FailFast()) throw;
        }
        if (due) Resume(run, now);
    }
}

void Scheduler::RunFramePass(double frameTime) {
    ++depth;
    ResumeDue(frameTime, false);
    // Taken after the sequences ran, so a zero-delay call they add can run in this pass, while one
    // added by a call below waits for the next.
    size_t callCount = calls.size();
    for (size_t i = 0; i < callCount; ++i) {
        if (calls[i].cancelled || frameTime + kTimeSlack < calls[i].due) continue;
        // Take what the call needs: the function may schedule or cancel calls
        // and so move the vector under us. A call that runs once gives its
        // function and name up rather than copying them (a copy of a large
        // closure is an allocation in the frame it comes due).
        const bool repeats = calls[i].rate > 0;
        std::function<void()> fn = repeats ? calls[i].fn : std::move(calls[i].fn);
        ScheduleOwner* owner = calls[i].owner;
        std::string name = repeats ? calls[i].name : std::move(calls[i].name);
        // Settled before fn() so that the function can cancel its own repetition. A late call
        // catches up once per pass: due at 1.0 with rate 0.1 and run at 1.25, it is next due at
        // 1.1, then 1.2, then 1.3.
        if (repeats)
            calls[i].due += calls[i].rate;
        else
            calls[i].cancelled = true;
        try {
            fn();
        } catch (...) {
            log::Error("exception in delayed call '{}' of {}: {}", name, Describe(owner),
                       ExceptionText(std::current_exception()));
            if (FailFast()) {
                --depth;
                throw;
            }
        }
    }
    --depth;
    if (depth == 0) Compact();
}

void Scheduler::RunPhysicsPass(double fixedTime) {
    ++depth;
    ResumeDue(fixedTime, true);
    --depth;
    if (depth == 0) Compact();
}

void Scheduler::Invoke(ScheduleOwner* owner, std::string name, double now, double delay,
                       std::function<void()> fn) {
    calls.push_back(Call{owner, std::move(name), now + std::max(0.0, delay), -1, std::move(fn)});
}

void Scheduler::InvokeRepeating(ScheduleOwner* owner, std::string name, double now, double delay, double rate,
                                std::function<void()> fn) {
    calls.push_back(
        Call{owner, std::move(name), now + std::max(0.0, delay), rate > 0 ? rate : -1, std::move(fn)});
}

// Names need not be unique: each matching call of the owner is cancelled. Inside a pass, the flag
// alone keeps a matching call further down the list from running.
void Scheduler::CancelInvoke(ScheduleOwner* owner, std::string_view name) {
    for (auto& c : calls)
        if (c.owner == owner && c.name == name) c.cancelled = true;
    if (depth == 0) Compact();
}

void Scheduler::CancelInvokes(ScheduleOwner* owner) {
    for (auto& c : calls)
        if (c.owner == owner) c.cancelled = true;
    if (depth == 0) Compact();
}

bool Scheduler::IsInvoking(ScheduleOwner* owner, std::string_view name) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return !c.cancelled && c.owner == owner && c.name == name; });
}

bool Scheduler::IsInvoking(ScheduleOwner* owner) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return !c.cancelled && c.owner == owner; });
}

}  // namespace engine
