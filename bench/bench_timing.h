#pragma once
// Wall and main-thread CPU time of a piece of work, and medians of many.
// The CPU clock is the calling thread's own: work a driver or a worker does
// elsewhere does not count, the frame's own thread does.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Span {
    double wall = 0, cpu = 0;  // seconds
};

class Stopwatch {
  public:
    Stopwatch() : wall(std::chrono::steady_clock::now()), cpu(ThreadCpuSeconds()) {}
    Span Elapsed() const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
                ThreadCpuSeconds() - cpu};
    }

  private:
    std::chrono::steady_clock::time_point wall;
    double cpu;
};

inline double MedianMs(std::vector<double> seconds) {
    if (seconds.empty()) return 0;
    std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2),
                     seconds.end());
    return seconds[seconds.size() / 2] * 1e3;
}

inline double MaxMs(const std::vector<double>& seconds) {
    return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()) * 1e3;
}

// Wall and CPU samples of one kind of work.
struct Samples {
    std::vector<double> wall, cpu;
    void Add(Span s) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    double WallMs() const { return MedianMs(wall); }
    double CpuMs() const { return MedianMs(cpu); }
};

}  // namespace bench
