#include "platform/remote_config_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/reachability.h"

namespace platform {
namespace {

// "scheme://..." is a URL (of a scheme that may or may not be fetchable);
// anything else names a file.
bool IsUrl(std::string_view source) {
    size_t colon = source.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (char c : source.substr(0, colon))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '.'))
            return false;
    return true;
}

// A throttle ends on a whole second, rounded up: fetching is allowed again
// from that second on. The millisecond rounding first keeps floating-point
// dust from pushing an exact second to the next one.
WallTime ThrottleEnd(WallTime now, double secondsLeft) {
    // With now at 12:00:00.250 and 20 seconds left, the sum is 12:00:20.250 and the result
    // 12:00:21. A sum a few nanoseconds past 12:00:20 rounds to 12:00:20.000 first and stays
    // there.
    WallTime end = now + std::chrono::round<std::chrono::system_clock::duration>(
                             std::chrono::duration<double>(secondsLeft));
    return std::chrono::ceil<std::chrono::seconds>(std::chrono::round<std::chrono::milliseconds>(end));
}

// Reads at most limit + 1 bytes, so an oversized file is seen as such
// without reading all of it.
std::optional<std::string> ReadBounded(const std::filesystem::path& path, size_t limit, std::string& error) {
    std::error_code ec;
    // The error_code overload reports a missing path or a failed lookup as false instead of
    // throwing; a directory is turned away here too.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = fmt::format("{} is not a readable file", path.string());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open {}", path.string());
        return std::nullopt;
    }
    // With a limit of 4, a 10-byte file yields 5 bytes, enough to show that it is too long, and a
    // 3-byte file is cut back to 3 by gcount.
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // Only bad() is tested: a file shorter than the buffer sets eofbit and failbit, which is the
    // normal case here.
    if (in.bad()) {
        error = fmt::format("reading {} failed", path.string());
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::string_view LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::NoFetchYet:
            return "NoFetchYet";
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "NoFetchYet";
}

std::string_view FetchFailureReasonName(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::None:
            return "None";
        case FetchFailureReason::Invalid:
            return "Invalid";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
    }
    return "None";
}

RemoteConfigService::RemoteConfigService(engine::World& world, RemoteConfigOptions options,
                                         std::function<WallTime()> wallNow)
    : world(world),
      options(std::move(options)),
      wallNow(std::move(wallNow)),
      deferred(world, "remote config") {
    if (!this->wallNow) this->wallNow = [] { return std::chrono::system_clock::now(); };
    link->deferred = &deferred;
}

RemoteConfigService::~RemoteConfigService() {
    link->stopping = true;
    std::lock_guard lock(link->mutex);
    link->deferred = nullptr;
}

void RemoteConfigService::SetDefaultsAsync(const std::map<std::string, DefaultValue>& values,
                                           std::function<void()> done) {
    // The new defaults replace the old set as a whole and are visible to GetValue at once; only
    // the done callback waits for the latency.
    defaults.clear();
    for (const auto& [key, value] : values) defaults.emplace(key, DefaultValueText(value));
    deferred.After(options.latencySeconds, std::move(done));
}

RemoteConfigService::Outcome RemoteConfigService::Failure(FetchFailureReason reason, std::string detail) {
    Outcome o;
    o.status = LastFetchStatus::Failure;
    o.reason = reason;
    o.task = FetchTaskStatus::Faulted;
    o.detail = std::move(detail);
    return o;
}

RemoteConfigService::Outcome RemoteConfigService::FromDocumentText(const std::string& text,
                                                                   const std::string& origin,
                                                                   const RemoteDocumentLimits& limits) {
    RemoteDocument doc = ParseRemoteDocument(text, limits);
    if (!doc.ok) return Failure(FetchFailureReason::Error, fmt::format("{}: {}", origin, doc.error));
    Outcome o;
    o.status = LastFetchStatus::Success;
    o.reason = FetchFailureReason::None;
    o.task = FetchTaskStatus::Completed;
    o.values = std::move(doc.values);
    o.fromServer = true;
    return o;
}

RemoteConfigService::Outcome RemoteConfigService::FromFile(const std::filesystem::path& path,
                                                           const RemoteDocumentLimits& limits) {
    std::string error;
    std::optional<std::string> text = ReadBounded(path, limits.maxBytes, error);
    if (!text) return Failure(FetchFailureReason::Error, error);
    return FromDocumentText(*text, path.string(), limits);
}

// Everything that is known without waiting for a server; nullopt when the
// fetch has to go over the network.
std::optional<RemoteConfigService::Outcome> RemoteConfigService::ImmediateOutcome(double cacheExpirySeconds) {
    const double now = world.clock().Time();
    switch (forcedFetch) {
        case ForcedFetch::None:
            break;
        case ForcedFetch::FailInvalid:
            return Failure(FetchFailureReason::Invalid, "forced");
        case ForcedFetch::FailThrottled: {
            Outcome o = Failure(FetchFailureReason::Throttled, "forced");
            info.throttledUntil = ThrottleEnd(wallNow(), options.throttleWindowSeconds);
            return o;
        }
        case ForcedFetch::FailError:
            return Failure(FetchFailureReason::Error, "forced");
        case ForcedFetch::Pending: {
            Outcome o;
            o.status = LastFetchStatus::Pending;
            o.reason = FetchFailureReason::None;
            o.task = FetchTaskStatus::Completed;
            return o;
        }
        case ForcedFetch::Cancel: {
            Outcome o;
            o.task = FetchTaskStatus::Canceled;
            o.touchInfo = false;
            return o;
        }
    }

    if (lastSuccessTime && now - *lastSuccessTime < cacheExpirySeconds) {
        Outcome o;
        o.status = LastFetchStatus::Success;
        o.reason = FetchFailureReason::None;
        o.task = FetchTaskStatus::Completed;
        return o;
    }

    // A device without a network never reaches the server, whatever the
    // source: the fetch fails as a phone's would, and the connectivity
    // watch retries it when the network comes back.
    if (!HaveInternet(world)) return Failure(FetchFailureReason::Error, "the device has no network");

    if (options.throttleLimit > 0) {
        const double window = options.throttleWindowSeconds;
        std::erase_if(serverRequestTimes, [&](double t) { return now - t >= window; });
        if (static_cast<int>(serverRequestTimes.size()) >= options.throttleLimit) {
            double freeAt = serverRequestTimes.front() + window;
            info.throttledUntil = ThrottleEnd(wallNow(), freeAt - now);
            return Failure(FetchFailureReason::Throttled,
                           fmt::format("more than {} fetches within {} s", options.throttleLimit, window));
        }
        serverRequestTimes.push_back(now);
    }

    const std::string& source = options.source;
    if (source.empty()) return Failure(FetchFailureReason::Invalid, "no remote-configuration server is set");
    ++serverRequests;
    if (IsUrl(source)) {
        // The address comes from the command line or the build: a long one
        // is cut in the message, so the log stays readable, and a password
        // in it never reaches the log.
        if (std::string why = WhyNotFetchable(source); !why.empty())
            return Failure(FetchFailureReason::Invalid, fmt::format("{}: {}", UrlForLog(source), why));
        return std::nullopt;
    }
    // A file is read on a worker of its own, as a server's answer is.
    return std::nullopt;
}

void RemoteConfigService::FetchAsync(double cacheExpirySeconds, std::function<void(FetchTaskStatus)> done) {
    ++fetchCount;
    const uint64_t id = nextJob++;
    Job& job = jobs[id];
    job.done = std::move(done);
    job.outcome = ImmediateOutcome(cacheExpirySeconds);
    if (!job.outcome) {
        if (IsUrl(options.source))
            StartHttp(id, options.source);
        else
            StartFile(job);
    }
    deferred.After(options.latencySeconds, [this, id] {
        auto it = jobs.find(id);
        if (it == jobs.end()) return;
        Job& j = it->second;
        j.latencyOver = true;
        if (j.file) {
            // A file answers when the latency is over, as it always has: on
            // the same frame in every run. Reading a local file of bounded
            // size is quick, so the rare wait for the worker is short.
            std::unique_lock lock(j.file->mutex);
            j.file->read.wait(lock, [&] { return j.file->outcome.has_value(); });
            j.outcome = std::move(j.file->outcome);
            lock.unlock();
            j.file.reset();
        }
        Resolve(id);
    });
}

void RemoteConfigService::StartFile(Job& job) {
    std::filesystem::path path = options.source;
    if (path.is_relative() && !options.contentRoot.empty()) path = options.contentRoot / path;
    // The reading and parsing run beside the frames rather than in one;
    // the worker shares only the slot its answer goes to.
    auto slot = std::make_shared<FileRead>();
    auto work = [slot, path, limits = options.document] {
        Outcome outcome = FromFile(path, limits);
        {
            std::lock_guard lock(slot->mutex);
            slot->outcome = std::move(outcome);
        }
        slot->read.notify_one();
    };
    try {
        std::thread(std::move(work)).detach();
        job.file = std::move(slot);
    } catch (const std::system_error&) {
        job.outcome = FromFile(path, options.document);
    }
}

void RemoteConfigService::StartHttp(uint64_t id, const std::string& url) {
    HttpLimits http = options.http;
    RemoteDocumentLimits limits = options.document;
    http.maxBodyBytes = std::min(http.maxBodyBytes, limits.maxBytes);
    // The worker sees only copies and the link, never the service itself, so
    // it may still be waiting on the network after the service is gone.
    auto work = [this, link = link, id, url, http, limits] {
        HttpResult got = HttpGet(url, http, &link->stopping);
        Outcome outcome;
        if (!got.ok) {
            outcome = Failure(FetchFailureReason::Error, fmt::format("{}: {}", UrlForLog(url), got.error));
        } else {
            RemoteDocument doc = ParseRemoteDocument(got.body, limits);
            if (!doc.ok) {
                outcome =
                    Failure(FetchFailureReason::Error, fmt::format("{}: {}", UrlForLog(url), doc.error));
            } else {
                outcome.status = LastFetchStatus::Success;
                outcome.reason = FetchFailureReason::None;
                outcome.task = FetchTaskStatus::Completed;
                outcome.values = std::move(doc.values);
                outcome.fromServer = true;
            }
        }
        std::lock_guard lock(link->mutex);
        if (link->deferred == nullptr) return;
        // Runs on the main thread while the service lives: Deferred drops it
        // once the service is gone.
        link->deferred->Post([this, id, outcome = std::move(outcome)]() mutable {
            auto it = jobs.find(id);
            if (it == jobs.end()) return;
            it->second.outcome = std::move(outcome);
            Resolve(id);
        });
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& e) {
        Job& job = jobs[id];
        job.outcome =
            Failure(FetchFailureReason::Error, fmt::format("{}: no thread to fetch it: {}", url, e.what()));
    }
}

void RemoteConfigService::Resolve(uint64_t id) {
    auto it = jobs.find(id);
    if (it == jobs.end() || !it->second.latencyOver || !it->second.outcome) return;
    // Taken out of the map before Finish, so the callback may start another fetch without
    // disturbing this job, and no job can finish twice.
    Job job = std::move(it->second);
    jobs.erase(it);
    Finish(job);
}

void RemoteConfigService::Finish(Job& job) {
    Outcome& o = *job.outcome;
    if (o.touchInfo) {
        info.status = o.status;
        info.reason = o.reason;
        info.detail = o.detail;
        if (o.status == LastFetchStatus::Success) {
            const double now = world.clock().Time();
            // Only a new document replaces the values and raises the version; a success from the
            // cache updates just the status, reason and detail.
            if (o.fromServer) {
                fetched = std::move(o.values);
                ++fetchedVersion;
                lastSuccessTime = now;
                info.fetchTime = wallNow();
            }
        }
        // Forced failures carry the detail "forced" and are kept out of the log, though info still
        // records them.
        if (o.status == LastFetchStatus::Failure && o.detail != "forced")
            engine::log::Warning("remote config: fetch failed ({}): {}", FetchFailureReasonName(o.reason),
                                 o.detail);
    }
    // Called last, so the callback already sees the new info and fetched values.
    if (job.done) job.done(o.task);
}

FetchInfo RemoteConfigService::Info() const {
    if (infoUnreadable) throw std::runtime_error("the last fetch information cannot be read");
    return info;
}

void RemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
    deferred.After(options.latencySeconds, [this, done = std::move(done)] {
        // Compared when the latency is over, so a fetch finishing meanwhile is included. Fetched 2
        // and active 1 report true; activating again reports false. Versions are compared, not
        // contents, so a new fetch with equal values also reports true.
        bool changed = fetchedVersion != activeVersion;
        if (changed) {
            active = fetched;
            activeVersion = fetchedVersion;
        }
        if (done) done(changed);
    });
}

int32_t RemoteConfigService::GetInt32(const std::string& key) const {
    const int64_t value = GetLong(key);
    if (!std::in_range<int32_t>(value))
        throw ConfigValueError(
            fmt::format("{}: the remote value {} does not fit a 32-bit integer", key, value));
    return static_cast<int32_t>(value);
}

ConfigValue RemoteConfigService::GetValue(const std::string& key) const {
    // Fetched values stay invisible until activated. As activation replaces the whole active set,
    // a key gone from the newest document falls back to its default, and one with no default gives
    // an empty-constructed ConfigValue.
    if (auto it = active.find(key); it != active.end()) return ConfigValue(it->second, ValueSource::Remote);
    if (auto it = defaults.find(key); it != defaults.end())
        return ConfigValue(it->second, ValueSource::Default);
    return ConfigValue();
}

}  // namespace platform
