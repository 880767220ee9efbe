/*
 * Runs one chain of callbacks: dependency check, in-app defaults, fetch, activation, then the ad
 * settings and the start of ad loading. Each callback holds a Ref to the manager and does nothing
 * once that is gone. FetchState decides where typed reads go: the scene lists until activation
 * sets it to Success, the service from then on. The settled flag is raised wherever the chain
 * ends, including the early ends on a missing service or a repeated key. Event and revenue calls
 * are static and reach the services through Instance, so they send nothing without a live manager.
 */
#include "sdk/services/firebase_manager.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/services.h"
#include "sdk/services/config_errors.h"
#include "sdk/services/notification_manager.h"
#include "sdk/services/remote_defaults_file.h"
#include "sdk/services/toast.h"

namespace Vexlor::Scripts {
namespace {

// The built-in default of TIME_FOR_INTER_112, in seconds.
constexpr int32_t kDefaultInterstitialWait = 30;

// A listRequest key that repeats an earlier one: the cycle stops on it.
class RepeatedDefaultKey : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace

// ---- Creation and start-up ---------------------------------------------------

void FirebaseManager::Awake() {
    // The first live manager keeps the role. A later one has its whole game object destroyed, not
    // just this component, and returns before it looks up services or loads the defaults file.
    if (Instance && Instance != this) {
        duplicate = true;
        world().Destroy(&gameObject());
        return;
    }
    Instance = this;
    // Found at creation so revenue reports made before the first frame still
    // reach the attribution service.
    services = world().GetSubsystem<platform::Services>();
    LoadDefaultsFile();
}

// Appends the file's entries after those the scene set. FindRequest takes the first match, so a
// scene entry wins over a file entry with the same key in the same list. Errors are logged, and
// whatever entries were loaded are still added.
void FirebaseManager::LoadDefaultsFile() {
    if (defaultsFile.Empty()) return;
    // The content root configured on the services is preferred; the engine's own is used when
    // there are no services or that option is empty.
    std::filesystem::path root = services && !services->Options().contentRoot.empty()
                                     ? services->Options().contentRoot
                                     : engine::ContentRoot();
    std::vector<engine::ContentError> errors;
    RemoteDefaults lists = LoadRemoteDefaults(root, defaultsFile.path, errors);
    for (const auto& e : errors) engine::log::Error("remote defaults: {}", e.ToString());
    for (auto& r : lists.listRequest) listRequest.push_back(std::move(r));
    for (auto& r : lists.listAdsRequest) listAdsRequest.push_back(std::move(r));
}

void FirebaseManager::Start() {
    // A duplicate has no services pointer, so without this return it would report the platform
    // services as missing.
    if (duplicate) return;
    if (!services) {
        engine::log::Error(
            "FirebaseManager: this world has no platform services; analytics, remote configuration "
            "and messaging stay off and reads use the scene lists");
        settled = true;
        return;
    }
    engine::Ref<FirebaseManager> self(this);
    services->dependencies().CheckAndFixAsync([self](platform::DependencyStatus status) {
        if (FirebaseManager* m = self.Get()) m->OnDependencies(status);
    });
}

// Brings the rest up once the dependency check has answered. InitComplete is set before the
// configuration step, so a repeated default key still leaves analytics events enabled, but it
// returns before the notification channel and the messaging handlers are set up.
void FirebaseManager::OnDependencies(platform::DependencyStatus status) {
    if (status != platform::DependencyStatus::Available) {
        engine::log::Error("Could not resolve all Firebase dependencies: {}",
                           platform::DependencyStatusName(status));
        settled = true;
        return;
    }
    InitComplete = true;
    // The default application instance is the services subsystem itself:
    // everything below goes through `services`.
    try {
        InitRemoteConfig();
    } catch (const RepeatedDefaultKey& e) {
        engine::log::Error("{}", e.what());
        settled = true;
        return;
    }
    // The reminders start here: their channel, the permission, a tap that
    // launched the app, and clearing what the last absence scheduled.
    NotificationManager* notifications = NotificationManager::Instance.Get();
    // A hook takes precedence over the notification manager, and the manager is used only if it
    // lives in this world, because its Instance is shared by the whole class.
    if (createNotiChannel)
        createNotiChannel("22");
    else if (notifications && &notifications->world() == &world())
        notifications->createNotiChannel("22");
    else
        engine::log::Info("createNotiChannel(\"22\"): no notification manager attached yet");
    engine::Ref<FirebaseManager> self(this);
    platform::CloudMessaging& messaging = services->messaging();
    // The returned ids are kept because OnDestroy needs them to take the handlers off again.
    messagingHandlers.push_back(messaging.AddTokenHandler([self](const std::string& token) {
        if (FirebaseManager* m = self.Get()) m->OnTokenReceive(token);
    }));
    messagingHandlers.push_back(messaging.AddMessageHandler([self](const platform::CloudMessage& message) {
        if (FirebaseManager* m = self.Get()) m->OnMessageReceived(message);
    }));
}

void FirebaseManager::OnDestroy() {
    if (services)
        for (int id : messagingHandlers) services->messaging().RemoveHandler(id);
    messagingHandlers.clear();
    // A duplicate stops here: clearing the shared state below would cut off the manager that is
    // still live.
    if (Instance != this) return;
    // The class-wide state belongs to the live manager's run; a world built
    // after this one (the next test, a restarted game) starts afresh.
    Instance = nullptr;
    InitComplete = false;
    FetchState = RemoteConfigFetchState::Waiting;
}

// ---- The remote-configuration cycle -------------------------------------------

void FirebaseManager::AddDefault(std::string_view key, platform::DefaultValue value, std::string_view where,
                                 size_t entry) {
    // emplace leaves an existing entry untouched and reports false, so the first registration
    // stands and the second one throws. Entry numbers in the message count from 0: a repeat in the
    // second place of listRequest reads "listRequest entry 1".
    if (defaults.emplace(std::string(key), std::move(value)).second) return;
    const std::string list =
        entry == kBuiltIn ? std::string(where) : fmt::format("{} entry {}", where, entry);
    throw RepeatedDefaultKey(fmt::format(
        "Remote config: the default key \"{}\" of {} is already registered; the defaults are not handed "
        "over and nothing is fetched",
        key, list));
}

// Builds the defaults and starts a cycle; also the entry point for a retry. Throws
// RepeatedDefaultKey before any flag is changed or the service is called, so callers must catch
// it.
void FirebaseManager::InitRemoteConfig() {
    if (!services) return;  // no platform services: Start said so already
    // A retry registers the same keys again, and entries left from the previous cycle would all
    // count as repeats.
    defaults.clear();
    AddDefault("TIME_FOR_INTER_112", int64_t{kDefaultInterstitialWait}, "the built-in defaults");
    AddDefault("LEVEL_CMP", std::string("-1"), "the built-in defaults");
    AddDefault("CHECK_INTERNET", true, "the built-in defaults");
    // The built-in keys are already in the map, so a listRequest entry named "CHECK_INTERNET", for
    // example, throws here. Entries of listAdsRequest are not handed over; they serve only the
    // local lookups in FindRequest.
    for (size_t i = 0; i < listRequest.size(); ++i)
        AddDefault(listRequest[i].key, listRequest[i].StringValue(), "listRequest", i);

    engine::Ref<FirebaseManager> self(this);
    // Both flags change before the call: if the callbacks ran before it returned, clearing settled
    // afterwards would erase the result they had set.
    settled = false;
    defaultsHandedOver = true;
    services->remoteConfig().SetDefaultsAsync(defaults, [self] {
        if (FirebaseManager* m = self.Get()) m->FetchDataAsync();
    });
}

void FirebaseManager::FetchDataAsync() {
    if (!services) return;
    engine::Ref<FirebaseManager> self(this);
    // A cache expiry of zero: every fetch goes to the server.
    services->remoteConfig().FetchAsync(0, [self](platform::FetchTaskStatus task) {
        if (FirebaseManager* m = self.Get()) m->FetchComplete(task);
    });
}

// The task status only picks the log line. What happens next depends on the fetch information read
// back from the service, so a canceled or faulted task still goes through the switch below.
void FirebaseManager::FetchComplete(platform::FetchTaskStatus fetchTask) {
    using platform::FetchTaskStatus;
    if (fetchTask == FetchTaskStatus::Canceled)
        engine::log::Info("Fetch canceled.");
    else if (fetchTask == FetchTaskStatus::Faulted)
        engine::log::Info("Fetch encountered an error.");
    else
        engine::log::Info("Fetch completed successfully!");
    if (!services) return;

    platform::RemoteConfigService& remote = services->remoteConfig();
    platform::FetchInfo info;
    try {
        info = remote.Info();
    } catch (const std::exception& e) {
        engine::log::Warning("Remote config: the last fetch cannot be read: {}", e.what());
        // State and flag are set before the listeners run, so a listener that calls
        // CheckReloadRemoteConfig already sees Failure and can start a new cycle.
        FetchState = RemoteConfigFetchState::Failure;
        settled = true;
        onFetchFailed.Invoke();
        return;
    }

    switch (info.status) {
        case platform::LastFetchStatus::Success: {
            engine::Ref<FirebaseManager> self(this);
            // A successful fetch is not the end: FetchState stays as it was until activation calls
            // back, so typed reads keep using the scene lists until then.
            remote.ActivateAsync([self](bool) {
                if (FirebaseManager* m = self.Get()) m->Activated();
            });
            break;
        }
        case platform::LastFetchStatus::Failure:
            FetchState = RemoteConfigFetchState::Failure;
            settled = true;
            onFetchFailed.Invoke();
            switch (info.reason) {
                case platform::FetchFailureReason::Throttled:
                    engine::log::Info("Fetch throttled until {}",
                                      platform::FormatWallTime(info.throttledUntil));
                    break;
                case platform::FetchFailureReason::Error:
                    engine::log::Info("Fetch failed for unknown reason");
                    break;
                default:
                    break;
            }
            break;
        case platform::LastFetchStatus::Pending:
            engine::log::Info("Latest Fetch call still pending.");
            settled = true;
            onFetchFailed.Invoke();
            break;
        default:
            settled = true;
            break;
    }
}

// Reached only through FetchComplete, which has checked services, so the pointer is used here
// without another test. Success is set first, which means typed reads go to the service even if
// one of the ad settings below cannot be read.
void FirebaseManager::Activated() {
    FetchState = RemoteConfigFetchState::Success;
    settled = true;
    const platform::RemoteConfigService& remote = services->remoteConfig();
    AdsSettingsHolder* ads = adsUtilities.Get();
    if (!ads)
        engine::log::Warning(
            "FirebaseManager: no adsUtilities is set; the three ad settings are read but not "
            "written, and ad loading is not started");
    // Each setting is written as soon as it is read; a value the service
    // cannot read stops the step there, before ads are started.
    const char* reading = "TIME_FOR_INTER_112";
    try {
        int32_t wait = remote.GetInt32(reading);
        // A fetched -5 becomes 30 here, while 0 is accepted as it is.
        if (wait < 0) {
            // A wait below zero would be no wait at all; the setting keeps its default.
            engine::log::Error(
                "Remote config: {} is {} s; a wait between interstitials cannot be negative, {} s is used",
                reading, wait, kDefaultInterstitialWait);
            wait = kDefaultInterstitialWait;
        }
        if (ads) ads->desTimeWaitInters = wait;
        reading = "LEVEL_CMP";
        std::vector<int> levels = ParseConfigIntList(remote.GetString(reading));
        if (ads) ads->SettingShowCMP = std::move(levels);
        reading = "CHECK_INTERNET";
        bool check = remote.GetBool(reading);
        if (ads) ads->CheckNoInternet = check;
    } catch (const std::exception& e) {
        engine::log::Error(
            "Remote config: {} cannot be read ({}); ad settings after it are not written and ads "
            "are not started",
            reading, e.what());
        return;
    }
    // Ads start only after all three settings are written, and before the listeners are told. The
    // listeners are called even when no ads object is set.
    if (ads) ads->InitLoadAds();
    onFetchComplete.Invoke();
}

void FirebaseManager::CheckReloadRemoteConfig() {
    // Only the Failure state lets a retry through; a manager that is still waiting or has already
    // succeeded returns here.
    if (FetchState != RemoteConfigFetchState::Failure || !services) return;
    try {
        InitRemoteConfig();
    } catch (const RepeatedDefaultKey& e) {
        engine::log::Error("{}", e.what());
    }
}

// ---- Typed reads ----------------------------------------------------------------

const platform::RemoteConfigService* FirebaseManager::Fetched() const {
    return FetchState == RemoteConfigFetchState::Success && services ? &services->remoteConfig() : nullptr;
}

// Switches to the service as soon as the defaults are handed over, earlier than the typed reads,
// which wait for FetchState to reach Success.
std::string FirebaseManager::GetRemoteConfigText(const std::string& key) const {
    if (defaultsHandedOver && services) return services->remoteConfig().GetString(key);
    const RemoteConfigRequest* request = FindRequest(key);
    return request ? request->StringValue() : std::string();
}

// Returns the first match, with listRequest searched before listAdsRequest. The pointer refers to
// an element of the vector, so it must not be kept across a change to the lists.
const RemoteConfigRequest* FirebaseManager::FindRequest(const std::string& key) const {
    for (const auto& r : listRequest)
        if (r.key == key) return &r;
    for (const auto& r : listAdsRequest)
        if (r.key == key) return &r;
    return nullptr;
}

const RemoteConfigRequest& FirebaseManager::RequireRequest(const std::string& key) const {
    const RemoteConfigRequest* r = FindRequest(key);
    if (!r) throw FormatException("Key " + key + " not exist");
    return *r;
}

int32_t FirebaseManager::GetRemoteConfigIntValue(const std::string& key, int32_t i) const {
    // After a successful fetch the fallback i is no longer consulted; the service's answer or its
    // exception goes straight to the caller.
    if (auto* remote = Fetched()) return remote->GetInt32(key);
    const RemoteConfigRequest* r = FindRequest(key);
    return r ? r->IntValue() : i;
}

bool FirebaseManager::GetRemoteConfigBooleanValue(const std::string& key) const {
    if (auto* remote = Fetched()) return remote->GetBool(key);
    return RequireRequest(key).BooleanValue();
}

std::string FirebaseManager::GetRemoteConfigStringValue(const std::string& key) const {
    if (auto* remote = Fetched()) return remote->GetString(key);
    return RequireRequest(key).StringValue();
}

double FirebaseManager::GetRemoteConfigDoubleValue(const std::string& key) const {
    if (auto* remote = Fetched()) return remote->GetDouble(key);
    return RequireRequest(key).DoubleValue();
}

std::vector<int> FirebaseManager::GetRemoteConfigIntArrayValue(const std::string& key) const {
    // The fetched text and the scene's text go through the same parser, so a list is written the
    // same way in both places.
    if (auto* remote = Fetched()) return ParseConfigIntList(remote->GetString(key));
    return ParseConfigIntList(RequireRequest(key).StringValue());
}

std::vector<std::string> FirebaseManager::GetRemoteConfigStringArrayValue(const std::string& key) const {
    if (auto* remote = Fetched()) return SplitConfigList(remote->GetString(key));
    return SplitConfigList(RequireRequest(key).StringValue());
}

// ---- Events and revenue ----------------------------------------------------------

void FirebaseManager::TrackEvent(const std::string& eventName) {
    // Logged before the check below, so an event that is dropped still shows in the log.
    engine::log::Warning(eventName);
    if (!InitComplete) return;  // dropped, not queued
    if (Instance && Instance->services) Instance->services->analytics().LogEvent(eventName);
}

// Unlike SendRevFirebase, this does not wait for InitComplete: a live manager with services is
// enough, so revenue can be reported before the dependency check has finished.
void FirebaseManager::SendRevAdjust(const AdValue& adValue) {
    // Single precision on purpose: the attribution figures have always been
    // computed this way, and reports compare against them.
    const float revenue = static_cast<float>(adValue.value) / 1000000.0f;
    platform::AdRevenue record("admob_sdk");
    record.SetRevenue(static_cast<double>(revenue), adValue.currencyCode);
    if (Instance && Instance->services)
        Instance->services->attribution().TrackAdRevenue(record);
    else
        engine::log::Warning("REVENUE: no attribution service to submit to");
    engine::log::Error("REVENUE: sendRevenueAdmobToAdjust: {}", revenue);
}

void FirebaseManager::SendRevFirebase(const AdValue& adValue) {
    if (!InitComplete) return;
    // Divided in double precision for the event; only the log line below uses a float.
    const double value = static_cast<double>(adValue.value) / 1000000.0;
    if (Instance && Instance->services)
        Instance->services->analytics().LogEvent("ad_impression", {{"ad_platform", std::string("AdMob")},
                                                                   {"ad_source", std::string("AdMob")},
                                                                   {"value", value},
                                                                   {"currency", std::string("USD")}});
    engine::log::Error("REVENUE: sendRevenueAdmobToFirebase: {}",
                       static_cast<float>(adValue.value) / 1000000.0f);
}

// ---- Messaging --------------------------------------------------------------------

void FirebaseManager::ShowToast(const std::string& message, float seconds) {
    // The hook, when set, replaces the on-screen toast entirely.
    if (showToast) {
        showToast(message, seconds);
        return;
    }
    // The class-wide toast may belong to another world (a test's, a run
    // being torn down); only one of ours can show anything here.
    Toast* toast = Toast::instance.Get();
    if (toast && &toast->world() == &world())
        toast->ShowToastUI(message, seconds);
    else
        engine::log::Info("toast ({} s): {}", seconds, message);
}

void FirebaseManager::OnTokenReceive(const std::string& token) {
    // Copying the token is opt-in through getTokenFirebase; with it off, the token is ignored and
    // the clipboard is left alone.
    if (!getTokenFirebase || !services) return;
    services->clipboard().SetText(token);
    ShowToast("copied Token Firebase to Clipboard", 1);
}

void FirebaseManager::OnMessageReceived(const platform::CloudMessage& message) {
    engine::log::Info("Received a new message from: {}", message.from);
}

}  // namespace Vexlor::Scripts
