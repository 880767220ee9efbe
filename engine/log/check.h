#pragma once
// Two kinds of wrong, told apart.
//
// Our own wiring (a reference the scene must set, a state the code itself
// keeps) is asserted: RUBOUT_ASSERT aborts with file, line and message in
// debug builds and whenever fail-fast is on (every test turns it on), and
// in a release build logs the error so the game goes on.
//
// Outside input (the store, remote values, scripts, content) is never
// asserted: Require logs what is wrong and lets the caller take its
// fallback in one line, `if (!engine::Require(ok, "...")) return;`.
#include <fmt/format.h>

#include <exception>
#include <string>
#include <string_view>

namespace engine {

// When on, a failed assertion aborts even in release builds, and an
// exception escaping a component's callback, a timed sequence or a delayed
// call is rethrown after it is logged, so the test that caused it fails.
void SetFailFast(bool on);
bool FailFast();

// Turns fail-fast off for one scope: for tests of the forgiving paths.
class FailFastOff {
  public:
    FailFastOff() : was(FailFast()) { SetFailFast(false); }
    ~FailFastOff() { SetFailFast(was); }
    FailFastOff(const FailFastOff&) = delete;
    FailFastOff& operator=(const FailFastOff&) = delete;

  private:
    bool was;
};

// The message of an exception in flight or stored; "unknown exception" for
// one that is not a std::exception.
std::string ExceptionText(const std::exception_ptr& e);

// Logs `what` as an error when `ok` is false; returns `ok`.
bool Require(bool ok, std::string_view what);

namespace detail {
void AssertFailed(const char* file, int line, const char* condition, std::string_view message);
}  // namespace detail

}  // namespace engine

#define RUBOUT_ASSERT(condition, ...)                                                                 \
    do {                                                                                              \
        if (!(condition))                                                                             \
            ::engine::detail::AssertFailed(__FILE__, __LINE__, #condition, fmt::format(__VA_ARGS__)); \
    } while (false)
