#pragma once
// The gateway between the game and its outside services: it brings them up,
// runs the remote-configuration cycle (in-app defaults, fetch, activation),
// answers typed remote reads, sends analytics events and reports ad revenue.
//
// It sits on the services object and reaches the device's services through
// the platform::Services subsystem of its world. Other code reaches it
// through FirebaseManager::Instance.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/cloud_messaging.h"
#include "platform/dependency_check.h"
#include "platform/remote_config_service.h"
#include "sdk/services/ad_value.h"
#include "sdk/services/ads_settings_holder.h"
#include "sdk/services/listeners.h"
#include "sdk/services/remote_config_fetch_state.h"
#include "sdk/services/remote_config_request.h"

namespace platform {
class Services;
}

namespace Vexlor::Scripts {

class FirebaseManager : public engine::Component {
  public:
    // The live manager; set by the manager itself when it is created.
    static inline FirebaseManager* Instance = nullptr;
    // True once the platform confirmed the services' dependencies.
    static inline bool InitComplete = false;
    static inline RemoteConfigFetchState FetchState = RemoteConfigFetchState::Waiting;

    // Set by the scene.
    engine::Ref<AdsSettingsHolder> adsUtilities;
    bool getTokenFirebase = false;
    std::vector<RemoteConfigRequest> listRequest;
    std::vector<RemoteConfigRequest> listAdsRequest;
    // A remote-defaults file (see remote_defaults_file.h) whose two lists are
    // added to the ones above when the manager is created.
    engine::AssetPath defaultsFile;
    Listeners onFetchComplete;
    Listeners onFetchFailed;

    // Where the notification channel and the toast go. Without a hook the
    // channel request is logged, and the toast goes to this world's
    // Toast::instance (logged when there is none).
    std::function<void(const std::string& channelId)> createNotiChannel;
    std::function<void(const std::string& message, float seconds)> showToast;

    // Typed reads: from the service once a fetch succeeded, before that from
    // listRequest, then listAdsRequest. A key in neither list makes the
    // integer read return i and every other read throw FormatException
    // "Key <key> not exist"; a text that is not of the type throws too, and so
    // does a fetched integer that does not fit 32 bits (it is never cut).
    int32_t GetRemoteConfigIntValue(const std::string& key, int32_t i) const;
    bool GetRemoteConfigBooleanValue(const std::string& key) const;
    std::string GetRemoteConfigStringValue(const std::string& key) const;
    double GetRemoteConfigDoubleValue(const std::string& key) const;
    std::vector<int> GetRemoteConfigIntArrayValue(const std::string& key) const;
    std::vector<std::string> GetRemoteConfigStringArrayValue(const std::string& key) const;

    // The text remote configuration holds for the key now, without failing:
    // the service's (the activated value, else the default handed to it)
    // once the defaults were handed over; before that, and whenever the
    // outside services never came up, the in-app default of the scene
    // lists; "" for a key neither knows.
    std::string GetRemoteConfigText(const std::string& key) const;

    // Whether this run's remote configuration has come to rest: the fetch
    // succeeded or failed, or the services cannot come up at all, so no
    // value will change until a retry. What is read before then may still
    // be replaced by the fetch.
    bool RemoteConfigSettled() const { return settled; }

    // Retries the remote-configuration cycle after a failure; nothing otherwise.
    void CheckReloadRemoteConfig();

    static void TrackEvent(const std::string& eventName);
    static void SendRevAdjust(const AdValue& adValue);
    static void SendRevFirebase(const AdValue& adValue);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The steps of the cycle, in the order they run.
    void InitRemoteConfig();
    void FetchDataAsync();
    void FetchComplete(platform::FetchTaskStatus fetchTask);
    void OnTokenReceive(const std::string& token);
    void OnMessageReceived(const platform::CloudMessage& message);

  private:
    void OnDependencies(platform::DependencyStatus status);
    void Activated();
    // `where` names the list the key comes from and `entry` its place in
    // it (none for the built-in ones); the name is put together only for
    // the error, never for a key that is fine.
    static constexpr size_t kBuiltIn = static_cast<size_t>(-1);
    void AddDefault(std::string_view key, platform::DefaultValue value, std::string_view where,
                    size_t entry = kBuiltIn);
    const RemoteConfigRequest* FindRequest(const std::string& key) const;
    const RemoteConfigRequest& RequireRequest(const std::string& key) const;
    // The service, when reads go to it.
    const platform::RemoteConfigService* Fetched() const;
    void LoadDefaultsFile();
    void ShowToast(const std::string& message, float seconds);

    std::map<std::string, platform::DefaultValue> defaults;
    platform::Services* services = nullptr;
    std::vector<int> messagingHandlers;
    bool duplicate = false;
    bool defaultsHandedOver = false;
    bool settled = false;
};

}  // namespace Vexlor::Scripts
