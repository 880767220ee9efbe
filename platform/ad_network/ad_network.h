#pragma once
// The simulated mobile ad network: what the ads SDK on a phone does, seen
// from the framework. It initialises with its adapters' statuses, loads ads
// by unit id and format, shows them, and reports every SDK event (loaded,
// failed to load, paid, impression, clicked, opened, closed, failed to open,
// reward earned) on the main thread after a latency. Fill, latency, errors
// and revenue come from its configuration; every draw comes from the
// world's one generator, so a seeded run repeats exactly.
//
// One full-screen ad is on screen at a time; a show while another is up
// fails to open. The card that draws the ad reads OnScreen() and answers
// the player through Close() and Click().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/subsystem.h"
#include "platform/ad_network/ad_format.h"
#include "platform/ad_network/ad_network_config.h"
#include "platform/deferred.h"

namespace engine {
class World;
}

namespace platform {

class BannerViews;
using AdHandle = uint64_t;

struct AdPaidValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
    int precision = 0;
};

// The handlers a loaded ad reports to. Any may be empty.
struct AdEvents {
    std::function<void(const AdPaidValue&)> onPaid;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void(const AdError&)> onFailedToOpen;
};

// A full-screen ad the player sees.
struct FullScreenAd {
    AdHandle handle = 0;
    std::string unitId;
    AdFormat format = AdFormat::Interstitial;
    double shownAt = 0;
    double skipDelay = 0;
    double rewardDelay = 0;
    std::string link;
    int creative = 0;  // which house ad the card draws
    bool opened = false;
    bool rewardEarned = false;
};

// One load request as the network saw it, for logs and tests.
struct AdLoadRecord {
    double time = 0;
    std::string unitId;
    AdFormat format = AdFormat::Interstitial;
};

class AdNetwork final : public engine::Subsystem {
  public:
    AdNetwork(engine::World& world, AdNetworkConfig config);
    ~AdNetwork() override;

    using InitCallback = std::function<void(const std::vector<AdapterStatus>&)>;
    // The callback runs once, after the configured latency.
    void Initialize(InitCallback done);
    bool Initialized() const { return initialized; }

    // `done` gets the new ad's handle, or 0 and the error.
    using LoadCallback = std::function<void(AdHandle ad, const AdError* error)>;
    void Load(const std::string& unitId, AdFormat format, LoadCallback done);
    // The response information of a loaded ad, as its SDK would print it.
    std::string ResponseInfo(AdHandle ad) const;
    void SetEvents(AdHandle ad, AdEvents events);
    // A loaded ad not shown yet and not destroyed.
    bool CanShow(AdHandle ad) const;
    // Full-screen formats only. `onRewardEarned` is for rewarded ads.
    void Show(AdHandle ad, std::function<void()> onRewardEarned = {});
    void Destroy(AdHandle ad);

    const FullScreenAd* OnScreen() const { return screen ? &*screen : nullptr; }
    // Seconds the ad on screen has been up; 0 when none.
    double SecondsOnScreen() const;
    // The close button is there once the skip delay has passed.
    bool CanClose() const;
    // The player presses close; false (and nothing happens) before the
    // skip delay or with no ad up.
    bool Close();
    // The player taps the ad: clicked, the link opens and the app goes to
    // the background and back.
    bool Click();
    // What any tap on an ad leads to, full screen or not: its link opens
    // and the app goes to the background and back.
    void ClickThrough(const std::string& link);

    // Full-screen ads close by themselves after this many seconds (for
    // unattended runs); 0 or less: never.
    void SetAutoClose(double seconds) { autoCloseSeconds = seconds; }
    // Where a click's link goes; without it the link is only logged.
    void SetLinkOpener(std::function<void(const std::string&)> open) { openLink = std::move(open); }
    // How long a click keeps the app in the background.
    void SetClickAwaySeconds(double seconds) { clickAwaySeconds = seconds; }
    double ClickAwaySeconds() const { return clickAwaySeconds; }

    // The banner views and native overlays the SDK lays into the screen.
    BannerViews& Banners() { return *banners; }
    const BannerViews& Banners() const { return *banners; }

    // What the app hands a mediation adapter about the user's privacy
    // choices (consent, age restriction, do-not-sell), in the order given.
    struct AdapterFlag {
        std::string adapter, key, value;
    };
    void SetAdapterFlag(std::string adapter, std::string key, std::string value) {
        adapterFlags.push_back({std::move(adapter), std::move(key), std::move(value)});
    }
    const std::vector<AdapterFlag>& AdapterFlags() const { return adapterFlags; }
    // Every ad event goes to the main thread; the simulation always does so,
    // and records that it was asked.
    void SetEventsOnMainThread(bool value) { eventsOnMainThread = value; }
    bool EventsOnMainThread() const { return eventsOnMainThread; }

    const AdNetworkConfig& Config() const { return config; }
    const std::vector<AdLoadRecord>& Loads() const { return loads; }
    size_t LiveAds() const { return ads.size(); }
    // Number of house-ad creatives the card cycles through.
    static constexpr int kCreatives = 3;

  private:
    struct LoadedAd {
        std::string unitId;
        AdFormat format;
        AdBehaviour behaviour;
        AdEvents events;
        bool shown = false;
        std::string responseId;
    };

    double Draw(double lo, double hi);
    void CloseNow();

    engine::World& world;
    AdNetworkConfig config;
    Deferred deferred;
    bool initialized = false;
    bool initStarted = false;
    std::vector<InitCallback> initWaiters;
    std::unordered_map<AdHandle, LoadedAd> ads;
    AdHandle nextHandle = 1;
    std::optional<FullScreenAd> screen;
    // The events of the ad on screen: kept even when the ad is destroyed
    // while up, so its close still reaches the framework.
    AdEvents screenEvents;
    std::function<void()> screenReward;
    uint64_t showSerial = 0;
    std::function<void(const std::string&)> openLink;
    double autoCloseSeconds = 0;
    double clickAwaySeconds = 1.0;
    std::vector<AdLoadRecord> loads;
    std::vector<AdapterFlag> adapterFlags;
    bool eventsOnMainThread = false;
    std::unique_ptr<BannerViews> banners;
};

}  // namespace platform
