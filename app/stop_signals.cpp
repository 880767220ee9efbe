#include "app/stop_signals.h"

#include <pthread.h>

#include <ctime>

namespace rubout::app {
namespace {

// Takes one pending signal of the set off the queue without waiting; 0 when none is pending.
int TakePending(const sigset_t& set) {
    const timespec now{0, 0};
    int sig = sigtimedwait(&set, nullptr, &now);
    return sig > 0 ? sig : 0;
}

}  // namespace

StopSignals::StopSignals() {
    sigemptyset(&stopSet);
    sigaddset(&stopSet, SIGINT);
    sigaddset(&stopSet, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSet, &previousMask);
}

StopSignals::~StopSignals() {
    while (TakePending(stopSet) != 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

bool StopSignals::Requested() {
    if (received == 0) received = TakePending(stopSet);
    return received != 0;
}

}  // namespace rubout::app
