#pragma once
// A list of listeners, called in the order they were added: a button's
// onClick, a slider's onValueChanged. A listener may add or remove
// listeners while it runs (one added then is first called next time; one
// removed then is not called again), and one that throws is logged with
// the widget and the rest still run.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine::ui {

struct ListenerId {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ListenerId&) const = default;
};

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener fn) {
        ListenerId id{nextId++};
        // While listeners run the list must not move under them.
        (depth > 0 ? added : listeners).push_back({id, std::move(fn), false});
        return id;
    }
    // False when the listener was not (or no longer) there.
    bool RemoveListener(ListenerId id) {
        for (auto* list : {&listeners, &added})
            for (auto& l : *list)
                if (l.id == id && !l.removed) {
                    l.removed = true;
                    Compact();
                    return true;
                }
        return false;
    }
    void RemoveAllListeners() {
        for (auto* list : {&listeners, &added})
            for (auto& l : *list) l.removed = true;
        Compact();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto* list : {&listeners, &added})
            for (const auto& l : *list) n += l.removed ? 0 : 1;
        return n;
    }

    // Calls every listener for `owner` (named in the log if one throws).
    void Invoke(Component& owner, const char* what, const Args&... args) {
        ++depth;
        for (Entry& l : listeners)
            if (!l.removed) owner.world().Guard(&owner, what, [&] { l.fn(args...); });
        --depth;
        Compact();
    }

  private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool removed = false;
    };
    void Compact() {
        if (depth > 0) return;
        std::erase_if(listeners, [](const Entry& e) { return e.removed; });
        for (Entry& e : added)
            if (!e.removed) listeners.push_back(std::move(e));
        added.clear();
    }
    std::vector<Entry> listeners;
    std::vector<Entry> added;  // during a call, until it ends
    uint64_t nextId = 1;
    int depth = 0;
};

}  // namespace engine::ui
