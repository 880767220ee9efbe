/*
 * Carries out the two ways of reporting trouble, a log entry the caller can recover from and an
 * assertion that may abort, plus the process-wide switch that decides between them in release
 * builds.
 */
#include "engine/log/check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/log/log.h"

namespace engine {
namespace {

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// Relaxed order is enough: the flag stands alone and guards no other data.
std::atomic<bool> failFast{false};

}  // namespace

void SetFailFast(bool on) { failFast.store(on, std::memory_order_relaxed); }
bool FailFast() { return failFast.load(std::memory_order_relaxed); }

std::string ExceptionText(const std::exception_ptr& e) {
    try {
        // Rethrowing is how a stored exception's type is reached; the pointer must not be null.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

bool Require(bool ok, std::string_view what) {
    if (!ok) log::Error(what);
    return ok;
}

namespace detail {

void AssertFailed(const char* file, int line, const char* condition, std::string_view message) {
    const std::string text = fmt::format("{}:{}: assertion failed: {}: {}", file, line, condition, message);
    log::Error(text);
    if (kDebugBuild || FailFast()) {
        std::fprintf(stderr, "%s\n", text.c_str());
        // Flushed first because abort need not flush open streams.
        std::fflush(stderr);
        std::abort();
    }
}

}  // namespace detail
}  // namespace engine
