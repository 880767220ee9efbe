/*
 * Defines a coroutine type that owns its frame, and the small awaiters its body can wait on. The
 * scheduler takes the frame over with Release, sets the promise's run and resumes it. Awaiting
 * another Sequence passes control to the child and, at the child's end, back through its
 * continuation. The wait types record their kind in the shared run through SuspendOn and return
 * control to whoever resumed the coroutine.
 */
#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   engine::Sequence Door::Open() {
//       co_await engine::WaitSeconds(0.5f);
//       ...
//   }
//   StartSequence(Open());
//
// A sequence runs at once until its first wait. Waits: WaitSeconds, WaitFrame,
// WaitPhysicsStep, WaitUntil, or another Sequence (runs it to its end first).
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct SequenceRun;

enum class WaitKind { None, Seconds, Frame, PhysicsStep, Until };

class [[nodiscard]] Sequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Suspending at the end keeps the finished frame alive, so done() and the stored error can
    // still be read until the owner destroys it.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        SequenceRun* run = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        // The body stays unstarted until the scheduler or an awaiting parent has set run, which
        // the first wait needs.
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }

    // Awaiting a sequence runs it inside the awaiting one; an exception it
    // throws comes out of the co_await.
    struct ChildAwaiter {
        // Borrowed: the awaited Sequence keeps ownership and has to outlive the co_await, as a
        // temporary in that expression does.
        Handle child;
        // An empty sequence is passed over. A finished one isn't resumed again, which would be
        // undefined, but its error is still rethrown.
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    ChildAwaiter operator co_await() & { return ChildAwaiter{handle}; }
    ChildAwaiter operator co_await() && { return ChildAwaiter{handle}; }

  private:
    friend class Scheduler;
    explicit Sequence(Handle h) : handle(h) {}
    Handle Release() { return std::exchange(handle, {}); }
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

// Records what the suspended sequence waits for in its run.
void SuspendOn(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> until);

// Zero or negative seconds still suspend, and the sequence goes on in a later frame or step.
struct WaitSeconds {
    explicit WaitSeconds(double seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { SuspendOn(h, WaitKind::Seconds, seconds, nullptr); }
    void await_resume() const noexcept {}
    double seconds;
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { SuspendOn(h, WaitKind::Frame, 0, nullptr); }
    void await_resume() const noexcept {}
};

struct WaitPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { SuspendOn(h, WaitKind::PhysicsStep, 0, nullptr); }
    void await_resume() const noexcept {}
};

// The condition is first tested in a later pass, so even one that already holds costs a wait. It
// is moved into the run, so one object serves one wait.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
    bool await_ready() const { return false; }
    void await_suspend(Sequence::Handle h) { SuspendOn(h, WaitKind::Until, 0, std::move(condition)); }
    void await_resume() const noexcept {}
    std::function<bool()> condition;
};

}  // namespace engine
