#include "sdk/services/listeners.h"

#include <exception>

#include "engine/log/log.h"

namespace Vexlor::Scripts {

void Listeners::Invoke() const {
    // A copy: a listener may add or remove listeners.
    auto current = listeners;
    for (auto& listener : current) {
        if (!listener) continue;
        try {
            listener();
        } catch (const std::exception& e) {
            engine::log::Error("a listener failed: {}", e.what());
        } catch (...) {
            engine::log::Error("a listener failed with an unknown exception");
        }
    }
}

}  // namespace Vexlor::Scripts
