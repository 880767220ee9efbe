#pragma once
// Cloud messaging: the device's registration token, issued when the service
// starts, and messages from the server. A handler added for tokens hears
// the current token after the latency, as a phone tells every new listener;
// messages come in through InjectMessage, the hook a test or the script
// runner uses to play a push from the server.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/deferred.h"

namespace platform {

struct CloudMessage {
    std::string from;  // the sender id
    std::string messageId;
    std::map<std::string, std::string> data;
};

class CloudMessaging {
  public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const CloudMessage& message)>;

    CloudMessaging(engine::World& world, std::string token, double latencySeconds);

    // Returns an id for RemoveHandler.
    int AddTokenHandler(TokenHandler handler);
    int AddMessageHandler(MessageHandler handler);
    void RemoveHandler(int id);
    size_t HandlerCount() const { return tokenHandlers.size() + messageHandlers.size(); }

    // Delivers a message to every message handler after the latency.
    void InjectMessage(CloudMessage message);

    const std::string& Token() const { return token; }

  private:
    std::string token;
    double latency;
    int nextId = 1;
    std::vector<std::pair<int, TokenHandler>> tokenHandlers;
    std::vector<std::pair<int, MessageHandler>> messageHandlers;
    Deferred deferred;
};

}  // namespace platform
