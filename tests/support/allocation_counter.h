#pragma once
// For test programs that prove a steady frame allocates nothing: the
// program's operator new counts every allocation made while `counting` is
// set. Link allocation_counter.cpp into a binary of its own, since it
// replaces the allocator for the whole process.
#include <atomic>

namespace rubout_test {

extern std::atomic<bool> counting;
extern std::atomic<long> allocations;

}  // namespace rubout_test
