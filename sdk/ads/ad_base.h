#pragma once
// One ad unit: a component on an object of its own, named after the unit,
// under its format manager. The network implementations of every format
// derive from the format bases here and share the identifier fallback and
// the load-retry policy:
//
//   a failed load -> log -> the format's failure event (with a network) ->
//   CheckSwitchID -> retryAttempt + 1 -> LoadAd again after
//   2^min(6, retryAttempt) s: 2, 4, 8, 16, 32, 64, 64 ... s.
//
// A unit has at most one retry pending: scheduling a new one drops an older
// one that has not run yet.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "sdk/ads/ad_request_info.h"

namespace platform {
class AdNetwork;
}

namespace Vexlor::Scripts {

// Parameterless listeners that can be taken off again by their token.
class AdLoadedEvent {
  public:
    int Add(std::function<void()> fn) {
        entries.push_back({++lastToken, std::move(fn)});
        return lastToken;
    }
    void Remove(int token) {
        std::erase_if(entries, [token](const Entry& e) { return e.token == token; });
    }
    void Clear() { entries.clear(); }
    size_t Count() const { return entries.size(); }
    void Invoke() const {
        // A copy: a listener may take itself off.
        auto copy = entries;
        for (const auto& e : copy)
            if (e.fn) e.fn();
    }

  private:
    struct Entry {
        int token;
        std::function<void()> fn;
    };
    std::vector<Entry> entries;
    int lastToken = 0;
};

// What the placeholder networks throw from every operation.
class NotImplemented : public std::logic_error {
  public:
    explicit NotImplemented(const std::string& what) : std::logic_error(what + ": not implemented") {}
};

class AdBase : public engine::Component {
  public:
    std::string name;
    std::string id;
    std::string id2;
    AdNetwork network = AdNetwork::None;
    bool autoReload = false;
    std::string currentID;

    // Every successful load of any unit of any format calls it once.
    static inline AdLoadedEvent OnAdLoaded;

    const std::string& Name() const { return name; }
    const std::string& AdID() const { return currentID; }
    AdNetwork GetAdNetwork() const { return network; }
    bool AutoReload() const { return autoReload; }
    // Whether the device has any network at all.
    bool HaveInternet() const;

    virtual void SetAdInfo(const AdRequestInfo& info);
    virtual void LoadAd() = 0;
    virtual void ShowAd() = 0;
    virtual void DestroyAd() = 0;
    virtual bool IsAvailable() = 0;

    // After a failed load: the other identifier when there is one.
    void CheckSwitchID();

    // The delay before retry number `attempt` (1 for the first).
    static double RetryDelaySeconds(int attempt);

  protected:
    // The device's ads SDK; null in a world without one (logged once).
    platform::AdNetwork* Sdk() const;
    // Steps 3 to 6 of the retry policy; `failEvent` empty sends none.
    void RetryLoad(int& retryAttempt, const std::string& failEvent);
    bool RetryPending() const { return IsInvoking("LoadAd"); }
};

}  // namespace Vexlor::Scripts
