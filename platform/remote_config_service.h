#pragma once
// The remote-configuration service: in-app defaults, fetching a document
// from the server (here a file or an http or https URL), activation of what was
// fetched, the last fetch's outcome, and typed reads.
//
// Every completion is posted to the main thread after the configured
// latency. A fetch that goes over the network runs on a worker thread of its
// own; its answer and the latency both have to be over before it completes,
// so a quick loopback server still answers on a repeatable frame. A fetch
// from a file is read and parsed on a worker too, and always answers when
// the latency is over. Workers
// are never joined: the service going away (the game quitting) tells them to
// stop and drops what they still bring, without waiting for the network.
//
// Tests (and the app's command line) can force the outcome of the fetches
// that follow: a failure with a chosen reason, a pending answer, a
// cancellation, or last-fetch information that cannot be read.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/deferred.h"
#include "platform/http_get.h"
#include "platform/remote_config_value.h"
#include "platform/remote_document.h"
#include "platform/wall_time.h"

namespace platform {

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Invalid, Throttled, Error };
// How the fetch call itself ended.
enum class FetchTaskStatus { Completed, Faulted, Canceled };

struct FetchInfo {
    LastFetchStatus status = LastFetchStatus::NoFetchYet;
    FetchFailureReason reason = FetchFailureReason::None;
    WallTime throttledUntil{};  // when reason is Throttled
    WallTime fetchTime{};       // of the last successful fetch
    std::string detail;         // why the last fetch failed, for logs
};

enum class ForcedFetch { None, FailInvalid, FailThrottled, FailError, Pending, Cancel };

struct RemoteConfigOptions {
    // "http://..." or "https://...", or a file; a relative file is looked up
    // under contentRoot. Empty: there is no server, every fetch fails as invalid.
    std::string source;
    std::filesystem::path contentRoot;
    double latencySeconds = 0.2;
    HttpLimits http;
    RemoteDocumentLimits document;
    // At most this many fetches go to the server within the window; the
    // rest fail as throttled. 0: no limit. The window also sets how long a
    // forced throttle lasts.
    int throttleLimit = 0;
    double throttleWindowSeconds = 3600;
};

class RemoteConfigService {
  public:
    // wallNow gives the date and time shown in throttle messages.
    RemoteConfigService(engine::World& world, RemoteConfigOptions options, std::function<WallTime()> wallNow);
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // Replaces the in-app defaults at once; `done` follows after the latency.
    void SetDefaultsAsync(const std::map<std::string, DefaultValue>& values, std::function<void()> done);
    // Goes to the server unless a fetch succeeded less than cacheExpiry
    // seconds ago, in which case the fetched values stay as they are.
    void FetchAsync(double cacheExpirySeconds, std::function<void(FetchTaskStatus)> done);
    // Throws std::runtime_error while forced to be unreadable.
    FetchInfo Info() const;
    // Makes the last fetched values the active ones; `done` says whether
    // anything new was activated.
    void ActivateAsync(std::function<void(bool)> done);

    // Active value, else in-app default, else the static value.
    ConfigValue GetValue(const std::string& key) const;
    std::string GetString(const std::string& key) const { return GetValue(key).AsString(); }
    int64_t GetLong(const std::string& key) const { return GetValue(key).AsLong(); }
    // The 64-bit reading when it fits 32 bits; a value that does not is a
    // ConfigValueError naming the key, never a number cut to its low bits.
    int32_t GetInt32(const std::string& key) const;
    double GetDouble(const std::string& key) const { return GetValue(key).AsDouble(); }
    bool GetBool(const std::string& key) const { return GetValue(key).AsBool(); }

    void SetSource(std::string source) { options.source = std::move(source); }
    const std::string& Source() const { return options.source; }
    void SetLatency(double seconds) { options.latencySeconds = seconds; }
    void ForceFetch(ForcedFetch forced) { forcedFetch = forced; }
    void SetInfoUnreadable(bool value) { infoUnreadable = value; }

    // What a test wants to look at.
    int FetchCount() const { return fetchCount; }
    int ServerRequestCount() const { return serverRequests; }
    bool InFlight() const { return !jobs.empty(); }

  private:
    struct Outcome {
        LastFetchStatus status = LastFetchStatus::Failure;
        FetchFailureReason reason = FetchFailureReason::Error;
        FetchTaskStatus task = FetchTaskStatus::Faulted;
        std::map<std::string, std::string> values;  // on success from the server
        bool fromServer = false;
        bool touchInfo = true;  // a cancelled fetch leaves the last information alone
        std::string detail;
    };
    // Where a worker reading a document file leaves what it read.
    struct FileRead {
        std::mutex mutex;
        std::condition_variable read;
        std::optional<Outcome> outcome;
    };
    struct Job {
        std::function<void(FetchTaskStatus)> done;
        bool latencyOver = false;
        std::optional<Outcome> outcome;
        std::shared_ptr<FileRead> file;  // while a worker reads the document file
    };
    // What the service shares with its workers, which may outlive it.
    struct WorkerLink {
        std::mutex mutex;
        Deferred* deferred = nullptr;  // empty once the service is gone
        std::atomic<bool> stopping{false};
    };

    static Outcome Failure(FetchFailureReason reason, std::string detail);
    std::optional<Outcome> ImmediateOutcome(double cacheExpirySeconds);
    static Outcome FromDocumentText(const std::string& text, const std::string& origin,
                                    const RemoteDocumentLimits& limits);
    static Outcome FromFile(const std::filesystem::path& path, const RemoteDocumentLimits& limits);
    void StartHttp(uint64_t id, const std::string& url);
    void StartFile(Job& job);
    void Resolve(uint64_t id);
    void Finish(Job& job);

    engine::World& world;
    RemoteConfigOptions options;
    std::function<WallTime()> wallNow;

    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    uint64_t fetchedVersion = 0, activeVersion = 0;
    std::optional<double> lastSuccessTime;   // world seconds
    std::vector<double> serverRequestTimes;  // within the throttle window
    FetchInfo info;

    ForcedFetch forcedFetch = ForcedFetch::None;
    bool infoUnreadable = false;
    int fetchCount = 0;
    int serverRequests = 0;

    uint64_t nextJob = 1;
    std::map<uint64_t, Job> jobs;
    std::shared_ptr<WorkerLink> link = std::make_shared<WorkerLink>();
    Deferred deferred;  // last: its completions are dropped once it is gone
};

std::string_view LastFetchStatusName(LastFetchStatus status);
std::string_view FetchFailureReasonName(FetchFailureReason reason);

}  // namespace platform
