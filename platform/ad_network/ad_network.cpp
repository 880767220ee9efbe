/*
 * Simulates an ad network on the world's clock and random source. Load decides its outcome at
 * once, answers after a latency and keeps a filled ad under a handle until Destroy. Show copies
 * what it needs from that ad into the single screen slot, and timers then deliver the opening, the
 * reward and the automatic close. Each successful show takes a new serial, which those timers
 * compare so that none of them acts on a later ad.
 */
#include "platform/ad_network/ad_network.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/ad_network/banner_view.h"
#include "platform/reachability.h"

namespace platform {

AdNetwork::AdNetwork(engine::World& world, AdNetworkConfig config)
    : world(world),
      config(std::move(config)),
      deferred(world, "ad network"),
      banners(std::make_unique<BannerViews>(world, *this)) {}

// Defined here because the unique_ptr to BannerViews needs the complete type from banner_view.h to
// delete it.
AdNetwork::~AdNetwork() = default;

// A random value of 0.25 between 1 and 3 gives 1.5. An empty or reversed range gives lo and uses
// up no random number, which shifts the draws that follow.
double AdNetwork::Draw(double lo, double hi) {
    if (hi <= lo) return lo;
    return lo + world.random().Value() * (hi - lo);
}

void AdNetwork::Initialize(InitCallback done) {
    if (initialized) {
        // A second initialise answers like the first, after the same wait.
        deferred.After(config.eventLatency, [this, done = std::move(done)] {
            if (done) done(config.adapters);
        });
        return;
    }
    // Calls made before the network is ready queue up behind one timer: three early calls start it
    // once and get three answers, in call order.
    initWaiters.push_back(std::move(done));
    if (initStarted) return;
    initStarted = true;
    deferred.After(config.initLatency, [this] {
        initialized = true;
        // The list is moved out first, so a waiter that calls Initialize again cannot change it
        // during the loop; with initialized already set, that call takes the branch above.
        auto waiters = std::move(initWaiters);
        initWaiters.clear();
        for (auto& w : waiters)
            if (w) w(config.adapters);
    });
}

void AdNetwork::Load(const std::string& unitId, AdFormat format, LoadCallback done) {
    loads.push_back({world.clock().Time(), unitId, format});
    // The ad keeps this copy, so its later show follows the behaviour looked up at load time.
    AdBehaviour behaviour = config.For(format, unitId);
    // The draws are made now, in request order, so the outcome of a run does
    // not depend on how the latencies interleave.
    const double latency = Draw(behaviour.latencyMin, behaviour.latencyMax);
    // Without a network every load fails, as the phone's SDK reports it.
    const bool reachable = HaveInternet(world);
    const bool test = TestAdUnits::IsTestUnit(unitId);
    // A test unit skips this draw. For others, a fill rate of 0.3 fills on 0.29 but not on 0.3.
    const bool fill = test || world.random().Value() < behaviour.fillRate;
    std::optional<AdError> error;
    // The order sets which error wins: a missing network hides an empty id, and both hide a failed
    // fill, even for a test unit.
    if (!reachable) {
        error = AdError{2, "Network error."};
    } else if (unitId.empty()) {
        error = AdError{1, "Invalid request: the ad unit id is empty."};
    } else if (!fill) {
        const auto& list = behaviour.loadErrors;
        error = list.empty()
                    ? AdError{3, "No fill."}
                    : list[static_cast<size_t>(world.random().Range(0, static_cast<int>(list.size())))];
    }
    deferred.After(latency, [this, unitId, format, behaviour = std::move(behaviour), error = std::move(error),
                             done = std::move(done)]() mutable {
        if (error) {
            // Handle 0 goes with an error. The error lives in this task, so the pointer is good
            // only during the call.
            if (done) done(0, &*error);
            return;
        }
        const AdHandle handle = nextHandle++;
        LoadedAd ad{unitId, format, std::move(behaviour), {}, false, fmt::format("sim-{:06d}", handle)};
        // Stored before done runs, so the callback can already set events on the handle or show
        // it.
        ads.emplace(handle, std::move(ad));
        if (done) done(handle, nullptr);
    });
}

std::string AdNetwork::ResponseInfo(AdHandle ad) const {
    auto it = ads.find(ad);
    if (it == ads.end()) return "null";
    return fmt::format(
        "{{ \"Response ID\": \"{}\", \"Mediation Adapter Class Name\": \"SimulatedAdapter\", "
        "\"Ad Unit\": \"{}\", \"Format\": \"{}\" }}",
        it->second.responseId, it->second.unitId, AdFormatName(it->second.format));
}

void AdNetwork::SetEvents(AdHandle ad, AdEvents events) {
    if (auto it = ads.find(ad); it != ads.end()) it->second.events = std::move(events);
}

bool AdNetwork::CanShow(AdHandle ad) const {
    auto it = ads.find(ad);
    return it != ads.end() && !it->second.shown;
}

void AdNetwork::Show(AdHandle handle, std::function<void()> onRewardEarned) {
    auto it = ads.find(handle);
    if (it == ads.end()) {
        engine::log::Warning("Ad network: show of an ad that is not loaded");
        return;
    }
    LoadedAd& ad = it->second;
    // The checks run from fixed causes to chance, so a random number is drawn only when nothing
    // else stops the show. A failure leaves shown unset, and the same ad can be tried again.
    std::optional<AdError> failure;
    if (!IsFullScreen(ad.format))
        failure = AdError{0, "This format is not shown full screen."};
    else if (ad.shown)
        failure = AdError{1, "The ad has already been shown."};
    else if (screen)
        failure = AdError{3, "Another full screen ad is already showing."};
    else if (world.random().Value() < ad.behaviour.showFailureRate)
        failure = ad.behaviour.showError;
    if (failure) {
        deferred.After(config.eventLatency, [this, handle, failure = *failure] {
            // Looked up again because the ad may have been destroyed during the wait.
            if (auto it = ads.find(handle); it != ads.end() && it->second.events.onFailedToOpen)
                it->second.events.onFailedToOpen(failure);
        });
        return;
    }
    ad.shown = true;
    // If show 1 closes and show 2 starts before a timer of show 1 fires, the timer finds 2 instead
    // of 1 and does nothing.
    const uint64_t serial = ++showSerial;
    screen = FullScreenAd{handle,
                          ad.unitId,
                          ad.format,
                          world.clock().Time(),
                          ad.behaviour.skipDelay,
                          ad.behaviour.rewardDelay,
                          ad.behaviour.link,
                          static_cast<int>(serial % kCreatives),
                          false,
                          false};
    // Copied from the ad, so destroying it or changing its events while it is on screen does not
    // affect this show.
    screenEvents = ad.events;
    screenReward = ad.format == AdFormat::Rewarded ? std::move(onRewardEarned) : nullptr;
    const AdPaidRange paid = ad.behaviour.paid;
    const int64_t micros = static_cast<int64_t>(
        std::llround(Draw(static_cast<double>(paid.minMicros), static_cast<double>(paid.maxMicros))));
    deferred.After(config.eventLatency, [this, serial, paid, micros] {
        if (!screen || showSerial != serial) return;
        screen->opened = true;
        // Copies: a handler may close the ad or show another.
        AdEvents events = screenEvents;
        if (events.onOpened) events.onOpened();
        if (events.onImpression) events.onImpression();
        if (events.onPaid) events.onPaid({micros, paid.currency, paid.precision});
    });
    if (screen->format == AdFormat::Rewarded) {
        // The reward delay counts from the opening event: a latency of 0.5 and a delay of 5 pay
        // out 5.5 seconds after Show. Closing earlier empties the slot, and the reward is lost.
        deferred.After(config.eventLatency + screen->rewardDelay, [this, serial] {
            if (!screen || showSerial != serial || screen->rewardEarned) return;
            screen->rewardEarned = true;
            // A copy, because the handler may close the ad, and CloseNow clears screenReward while
            // it is still running.
            auto reward = screenReward;
            if (reward) reward();
        });
    }
    if (autoCloseSeconds > 0) {
        // Goes straight to CloseNow, so the skip delay does not hold it back.
        deferred.After(autoCloseSeconds, [this, serial] {
            if (screen && showSerial == serial) CloseNow();
        });
    }
}

void AdNetwork::Destroy(AdHandle ad) { ads.erase(ad); }

double AdNetwork::SecondsOnScreen() const { return screen ? world.clock().Time() - screen->shownAt : 0; }

// Time runs from the call to Show, not from the opening event. With a skip delay of 5, closing is
// refused at 4.9 seconds and allowed at 5.
bool AdNetwork::CanClose() const { return screen && SecondsOnScreen() >= screen->skipDelay; }

bool AdNetwork::Close() {
    if (!CanClose()) return false;
    CloseNow();
    return true;
}

void AdNetwork::CloseNow() {
    // The slot is emptied before onClosed is scheduled, so that handler can show the next ad
    // without being refused for this one.
    AdEvents events = std::move(screenEvents);
    screenEvents = {};
    screenReward = nullptr;
    screen.reset();
    deferred.After(config.eventLatency, [events = std::move(events)] {
        if (events.onClosed) events.onClosed();
    });
}

bool AdNetwork::Click() {
    if (!screen) return false;
    const uint64_t serial = showSerial;
    // Copied before ClickThrough, since openLink is outside code and might close the ad.
    const std::string link = screen->link;
    deferred.After(config.eventLatency, [this, serial] {
        // An ad that closes during the wait gets no click event, though its link has already
        // opened.
        if (!screen || showSerial != serial) return;
        if (auto clicked = screenEvents.onClicked) clicked();
    });
    ClickThrough(link);
    return true;
}

void AdNetwork::ClickThrough(const std::string& link) {
    if (openLink)
        openLink(link);
    else
        engine::log::Info("Ad network: the ad's link {} opens", link);
    // As on a phone: the browser takes the screen, then the player comes back.
    world.SetPaused(true);
    // The world resumes only through this task, so deferred has to keep running while the world is
    // paused.
    deferred.After(clickAwaySeconds, [this] { world.SetPaused(false); });
}

}  // namespace platform
