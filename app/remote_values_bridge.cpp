#include "app/remote_values_bridge.h"

#include <stdexcept>
#include <string>

#include "sdk/services/firebase_manager.h"

namespace rubout::app {
namespace {

const Vexlor::Scripts::FirebaseManager& Manager() {
    // Before the services object exists there is nothing to read; the store
    // then plays on its built-in values.
    if (!Vexlor::Scripts::FirebaseManager::Instance)
        throw std::runtime_error("remote configuration is not up");
    return *Vexlor::Scripts::FirebaseManager::Instance;
}

}  // namespace

std::string RemoteValuesBridge::GetString(std::string_view key) {
    return Manager().GetRemoteConfigStringValue(std::string(key));
}

int RemoteValuesBridge::GetInt(std::string_view key, int fallback) {
    return Manager().GetRemoteConfigIntValue(std::string(key), fallback);
}

bool RemoteValuesBridge::GetBool(std::string_view key) {
    return Manager().GetRemoteConfigBooleanValue(std::string(key));
}

}  // namespace rubout::app
