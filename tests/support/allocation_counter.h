#pragma once
// For test programs that prove a steady frame allocates nothing: the
// program's operator new counts every allocation made while `counting` is
// set. Link allocation_counter.cpp into a binary of its own, since it
// replaces the allocator for the whole process.
#include <atomic>
#include <thread>

namespace rubout_test {

extern std::atomic<bool> counting;
extern std::atomic<long> allocations;
// When set, only allocations on this thread count (a frame's, leaving out
// the workers that draw pictures alongside it); unset, every thread's do.
extern std::atomic<std::thread::id> countedThread;

}  // namespace rubout_test
