#pragma once
// A name resolver that never answers until the test lets it, as a DNS server
// that drops every query. Each lookup blocks on its own helper thread; the
// destructor lets them all go (each with an error), so none outlives the test
// by more than a moment.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/http_get.h"

namespace testing_support {

class SilentResolver {
  public:
    SilentResolver() = default;
    ~SilentResolver() { Release(); }
    SilentResolver(const SilentResolver&) = delete;
    SilentResolver& operator=(const SilentResolver&) = delete;

    platform::HttpResolver Resolver() const {
        return [state = state](const std::string& host, const std::string&) {
            std::unique_lock lock(state->mutex);
            ++state->asked;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->released; });
            return platform::HttpResolution{{}, "no answer for " + host};
        };
    }

    // Lookups that have started (and, until Release, still wait).
    int Asked() const {
        std::lock_guard lock(state->mutex);
        return state->asked;
    }

    void Release() {
        std::lock_guard lock(state->mutex);
        state->released = true;
        state->changed.notify_all();
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int asked = 0;
        bool released = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace testing_support
