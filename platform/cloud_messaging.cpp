/*
 * Delivers the token and injected messages to registered handlers, each after the set latency
 * through the deferred queue. Handlers are found by id when the delivery runs, not when it is
 * scheduled.
 */
#include "platform/cloud_messaging.h"

#include <algorithm>
#include <utility>

namespace platform {

CloudMessaging::CloudMessaging(engine::World& world, std::string token, double latencySeconds)
    : token(std::move(token)), latency(latencySeconds), deferred(world, "cloud messaging") {}

int CloudMessaging::AddTokenHandler(TokenHandler handler) {
    // Both handler lists draw from one counter, so an id is never in both and RemoveHandler can
    // search the two.
    const int id = nextId++;
    tokenHandlers.emplace_back(id, std::move(handler));
    deferred.After(latency, [this, id] {
        // Looked up again: the handler may have been removed meanwhile.
        for (auto& [hid, h] : tokenHandlers)
            if (hid == id && h) {
                // The handler may remove itself while it runs, which would destroy the function
                // being called; the copy outlives that.
                TokenHandler copy = h;
                copy(token);
                return;
            }
    });
    return id;
}

int CloudMessaging::AddMessageHandler(MessageHandler handler) {
    const int id = nextId++;
    messageHandlers.emplace_back(id, std::move(handler));
    return id;
}

void CloudMessaging::RemoveHandler(int id) {
    std::erase_if(tokenHandlers, [id](const auto& p) { return p.first == id; });
    std::erase_if(messageHandlers, [id](const auto& p) { return p.first == id; });
}

void CloudMessaging::InjectMessage(CloudMessage message) {
    deferred.After(latency, [this, message = std::move(message)] {
        // A copy: a handler may add or remove handlers.
        auto handlers = messageHandlers;
        // A handler removed by an earlier one in this round still gets this message; one added
        // gets the next.
        for (auto& [id, h] : handlers)
            if (h) h(message);
    });
}

}  // namespace platform
