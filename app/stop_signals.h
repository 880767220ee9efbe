#pragma once
// SIGINT and SIGTERM as a request the frame loop asks about, so a stopped run
// still ends its frame and closes the store and the log as on any other exit.
//
// The signals are blocked on the calling thread (and so on every thread it
// starts afterwards) and picked up from the pending set when asked; no signal
// handler and no global flag are involved. Make one at the start of main,
// before any thread exists.
#include <signal.h>

namespace rubout::app {

class StopSignals {
  public:
    StopSignals();
    // Drops a signal still pending and unblocks them again.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True from the first time SIGINT or SIGTERM has arrived.
    bool Requested();
    // The signal that asked, or 0.
    int Signal() const { return received; }

  private:
    sigset_t stopSet;
    sigset_t previousMask;
    int received = 0;
};

}  // namespace rubout::app
