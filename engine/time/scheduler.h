#pragma once
// Runs timed sequences and named delayed or repeating calls for their owners.
// Owners are components; the core tells the scheduler when one goes away.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/sequence.h"

namespace engine {

// Whatever owns sequences and delayed calls; only used to name it in logs.
class ScheduleOwner {
  public:
    virtual std::string DescribeForLog() const = 0;

  protected:
    ~ScheduleOwner() = default;
};

struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

struct SequenceRun {
    uint64_t id = 0;
    ScheduleOwner* owner = nullptr;
    Sequence::Handle root;
    Sequence::Handle leaf;
    WaitKind wait = WaitKind::None;
    double waitSeconds = 0;
    double wakeTime = 0;
    uint64_t suspendedFrame = 0;  // frame and physics step counters when it suspended
    uint64_t suspendedStep = 0;
    std::function<bool()> until;
    bool physicsMode = false;
    bool stopped = false;
    bool resuming = false;
};

class Scheduler {
  public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a sequence for an owner and runs it up to its first wait. A
    // sequence started during a physics step resumes on physics steps.
    // `now` is the clock's current time.
    SequenceHandle Start(ScheduleOwner* owner, Sequence sequence, double now, bool physicsMode);
    void Stop(SequenceHandle handle);
    void StopAll(ScheduleOwner* owner);
    bool IsRunning(SequenceHandle handle) const;
    size_t RunningCount() const;

    // Named calls. A repeating call with a rate of 0 or less runs once.
    void Invoke(ScheduleOwner* owner, std::string name, double now, double delay, std::function<void()> fn);
    void InvokeRepeating(ScheduleOwner* owner, std::string name, double now, double delay, double rate,
                         std::function<void()> fn);
    void CancelInvoke(ScheduleOwner* owner, std::string_view name);
    void CancelInvokes(ScheduleOwner* owner);
    bool IsInvoking(ScheduleOwner* owner, std::string_view name) const;
    bool IsInvoking(ScheduleOwner* owner) const;

    // Everything an owner has scheduled goes with it.
    void Forget(ScheduleOwner* owner) {
        StopAll(owner);
        CancelInvokes(owner);
    }

    // The world says which frame and physics step it is in, so a wait never
    // ends in the same frame (or step) it began in.
    void SetMoment(uint64_t frame, uint64_t step) {
        currentFrame = frame;
        currentStep = step;
    }

    // One pass after a frame's updates: frame sequences, then due calls.
    void RunFramePass(double frameTime);
    // One pass inside a physics step: physics sequences and waits for the step.
    void RunPhysicsPass(double fixedTime);

  private:
    struct Call {
        ScheduleOwner* owner;
        std::string name;
        double due;
        double rate;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };

    void Resume(SequenceRun& run, double now);
    // Resumes every run whose wait is over at `now` in this kind of pass.
    void ResumeDue(double now, bool physicsPass);
    void Compact();
    bool Due(const SequenceRun& run, double now, bool physicsPass) const;

    std::vector<std::unique_ptr<SequenceRun>> runs;
    std::vector<Call> calls;
    uint64_t nextId = 1;
    uint64_t currentFrame = 0, currentStep = 0;
    int depth = 0;  // > 0 while a pass or a resume runs: removal waits for its end
};

}  // namespace engine
