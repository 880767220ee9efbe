#pragma once
// The window's frame clock. With vertical sync off the game keeps its own
// rate: each frame has a deadline, and the loop sleeps until it instead of
// spinning, so a menu that does nothing leaves the processor alone.
//
// Deadlines are counted from an origin in whole frames, so a rate that does
// not divide a second (60 a second is 16.666... ms) never drifts. A frame
// that runs past its deadline starts the next one at once and counts on from
// there: a slow frame costs time, it is not paid back with a burst.
#include <chrono>
#include <cstdint>
#include <optional>

namespace rubout::app {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMinRate = 1;
    static constexpr int kMaxRate = 1000;

    explicit FramePacer(int framesPerSecond = 60);

    // False, and the rate kept, for a rate outside kMinRate..kMaxRate. The
    // frame under way keeps its deadline; the new rate counts from it.
    bool SetRate(int framesPerSecond);
    int Rate() const { return rate; }
    Clock::duration FrameTime() const;

    // When the next frame should start, this one having ended at `now`.
    Clock::time_point NextDeadline(Clock::time_point now);

  private:
    Clock::time_point DeadlineOf(int64_t frame) const;

    int rate;
    std::optional<Clock::time_point> origin;
    int64_t frames = 0;  // since the origin
};

// Sleeps until `deadline` on the monotonic clock (an absolute wait: it never
// wakes early and is not shortened by a signal), then yields once. A
// deadline already past returns at once.
void SleepUntil(FramePacer::Clock::time_point deadline);

}  // namespace rubout::app
