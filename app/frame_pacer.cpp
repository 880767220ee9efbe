#include "app/frame_pacer.h"

#include <time.h>

#include <cerrno>
#include <thread>

namespace rubout::app {

FramePacer::FramePacer(int framesPerSecond) : rate(60) { SetRate(framesPerSecond); }

bool FramePacer::SetRate(int framesPerSecond) {
    if (framesPerSecond < kMinRate || framesPerSecond > kMaxRate) return false;
    if (origin) {
        origin = DeadlineOf(frames);
        frames = 0;
    }
    rate = framesPerSecond;
    return true;
}

FramePacer::Clock::duration FramePacer::FrameTime() const {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1'000'000'000 / rate));
}

FramePacer::Clock::time_point FramePacer::DeadlineOf(int64_t frame) const {
    return *origin + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::nanoseconds(frame * 1'000'000'000 / rate));
}

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point now) {
    if (!origin) {
        origin = now;
        frames = 0;
    }
    const Clock::time_point next = DeadlineOf(++frames);
    if (next >= now) return next;
    // Late: start the next frame now and count the rate on from here.
    origin = now;
    frames = 0;
    return now;
}

void SleepUntil(FramePacer::Clock::time_point deadline) {
    // steady_clock is CLOCK_MONOTONIC on Linux, so its time points are the
    // absolute times clock_nanosleep takes.
    const auto since =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    if (since > 0) {
        const timespec at{static_cast<time_t>(since / 1'000'000'000),
                          static_cast<long>(since % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
    }
    // Woken at the deadline: let a thread that was waiting for the core (the
    // GL driver's, the audio mixer) run before the next frame takes it.
    std::this_thread::yield();
}

}  // namespace rubout::app
