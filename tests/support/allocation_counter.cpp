/*
 * Replaces the global operator new and delete with versions built on malloc and free that can
 * count allocations. Each new form goes through TryAllocate, which asks Counted whether the
 * request counts; the throwing forms add Allocate on top. A test sets countedThread if it wants
 * one thread only, turns counting on around the code it measures and reads allocations afterwards.
 */
#include "tests/support/allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace rubout_test {
// Initialised at compile time, so allocations made by static constructors before main already find
// it false.
std::atomic<bool> counting{false};
// Goes up only: freeing does not lower it and nothing here resets it, so a caller must zero it or
// compare two readings.
std::atomic<long> allocations{0};
std::atomic<std::thread::id> countedThread{};
}  // namespace rubout_test

namespace {
using rubout_test::allocations;
using rubout_test::countedThread;
using rubout_test::counting;

// A default-constructed id stands for no thread and means that no filter is set. This runs inside
// operator new, so it must not allocate, or it would call itself without end.
bool Counted() noexcept {
    if (!counting.load(std::memory_order_relaxed)) return false;
    const std::thread::id only = countedThread.load(std::memory_order_relaxed);
    return only == std::thread::id() || only == std::this_thread::get_id();
}

// The request is counted before it is tried, so a failed one counts too. Zero bytes become one
// because malloc(0) may return null, which Allocate would take for running out of memory.
void* TryAllocate(std::size_t n, std::size_t alignment = 0) noexcept {
    if (Counted()) allocations.fetch_add(1, std::memory_order_relaxed);
    if (n == 0) n = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(n);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc requires: 100 bytes at
    // alignment 64 become 163 / 64 * 64 = 128.
    return std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
}
void* Allocate(std::size_t n, std::size_t alignment = 0) {
    if (void* p = TryAllocate(n, alignment)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every form, so that nothing the GL driver's compiler allocates is freed by
// a different allocator than made it.
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
// The nothrow forms skip Allocate and hand the null from a failed request to the caller.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return TryAllocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryAllocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryAllocate(n, static_cast<std::size_t>(a));
}
// free takes memory from both malloc and aligned_alloc and ignores null, so all the delete forms
// can drop their size and alignment arguments.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
