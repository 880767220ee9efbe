#pragma once
// Lets the progress layer read remote configuration through the services
// layer's typed reads, without either knowing the other.
#include "progress/remote_values.h"

namespace rubout::app {

class RemoteValuesBridge final : public RemoteValues {
  public:
    std::string GetString(std::string_view key) override;
    int GetInt(std::string_view key, int fallback) override;
    bool GetBool(std::string_view key) override;
};

}  // namespace rubout::app
