/*
 * Gives each ads test a fresh world over a store in a temporary directory. SetUp clears the shared
 * flags and opens an emptied store, and Build then makes the world, its subsystems and the
 * AdsUtilities; the test starts the loading itself and moves time with Run. The showing and
 * clicked flags, the current banner and the fetch state are statics that outlive a world, so they
 * are reset on both sides of a test. The raw pointers are null until Build and dangle once
 * TearDown has destroyed the world. A test that needs several worlds calls TearDown, SetUp and
 * Build again itself.
 */
#pragma once
// One world with what the ads framework runs on: the device services with a
// store, the simulated ad network and consent module, and an AdsUtilities
// with groups a test writes itself. Remote configuration counts as fetched.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "platform/ad_network/ad_network.h"
#include "platform/consent/consent_module.h"
#include "platform/services.h"
#include "sdk/ads/ad_base.h"
#include "sdk/ads/ad_clicked_flags.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/app_open_ad.h"
#include "sdk/ads/app_open_ad_manager.h"
#include "sdk/ads/app_open_state.h"
#include "sdk/ads/banner_ad.h"
#include "sdk/ads/banner_ad_manager.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/interstitial_ad_manager.h"
#include "sdk/ads/native_overlay_ad.h"
#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads/rewarded_ad_manager.h"
#include "sdk/services/firebase_manager.h"
#include "sdk/services/out_from_rate.h"
#include "tests/support/temp_dir.h"

namespace ads_test {

using namespace Vexlor::Scripts;

inline AppOpenAdRequest AppOpenUnit(std::string name, std::string id, AppOpenPosition position,
                                    bool autoReload = true) {
    return AppOpenAdRequest(std::move(name), AdNetwork::Admob, std::move(id), "", position, autoReload);
}

inline AdRequestInfo Unit(std::string name, std::string id, std::string id2 = "", bool autoReload = true) {
    return AdRequestInfo(std::move(name), AdNetwork::Admob, std::move(id), std::move(id2), autoReload);
}

// Every format behaves alike unless a test says otherwise: fills, answers
// after a fixed latency, closes after a second.
inline platform::AdNetworkConfig Network(double fill = 1.0, double latency = 0.5) {
    platform::AdNetworkConfig c;
    c.initLatency = 0.1;
    c.eventLatency = 0.1;
    for (auto& f : c.formats) {
        f.fillRate = fill;
        f.latencyMin = f.latencyMax = latency;
        // The reward comes 2 s after the ad can first be closed, so closing between 1 s and 3 s is
        // how a test leaves a rewarded ad without its reward.
        f.skipDelay = 1;
        f.rewardDelay = 3;
    }
    return c;
}

class AdsFixture : public testing::Test {
  protected:
    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        ResetStatics();
        // Releases the store of an earlier pass before the same directory is opened again. The
        // directory lasts as long as the fixture, so DeleteAll is what removes values such as
        // "cmp_accept" between passes.
        store.reset();
        store = engine::KeyValueStore::Open(dir.Path());
        store->DeleteAll();
        capture = std::make_unique<engine::log::Capture>();
    }
    void TearDown() override {
        // The world goes first, while the store and the log capture it may still use exist. The
        // statics are reset after it, so whatever its teardown changes is cleared too.
        world.reset();
        capture.reset();
        ResetStatics();
        engine::log::SetStderrEnabled(true);
    }

    static void ResetStatics() {
        InterstitialAd::IsShowing = false;
        InterstitialAdManager::waitingForInter = false;
        RewardedAd::IsShowing = false;
        // A leftover action or OnAdLoaded listener could call into objects of a world that is
        // already gone.
        RewardedAd::rewardedAction = nullptr;
        AppOpenAd::IsShowing = false;
        AdClickedFlags::banner = AdClickedFlags::native = AdClickedFlags::nativeOverlay = false;
        OutFromRateFlag::value = false;
        AdBase::OnAdLoaded.Clear();
        BannerAd::IsAdClicked = false;
        BannerAdManager::CurrentBanner = nullptr;
        NativeOverlayAd::IsAdClicked = false;
        OutFromRateFlag::value = false;
        AppOpenState::isShowingAd = false;
        FirebaseManager::FetchState = RemoteConfigFetchState::Success;
    }

    // Builds the world; `consentGiven` stores "cmp_accept" first.
    void Build(LoadAdGroup priority, LoadAdGroup normal, platform::AdNetworkConfig config = Network(),
               bool consentGiven = true, platform::ConsentOptions consent = {}) {
        // Written before the consent module is created, so the module finds the answer from its
        // first moment.
        if (consentGiven) store->SetInt("cmp_accept", 1);
        world = std::make_unique<engine::World>(engine::WorldOptions{true, 5});
        services = &world->AddSubsystem<platform::Services>(
            *world, platform::ServicesOptions{.dataDir = dir.Path(), .store = store.get()});
        network = &world->AddSubsystem<platform::AdNetwork>(*world, std::move(config));
        cmp = &world->AddSubsystem<platform::ConsentModule>(*world, store.get(), consent);
        engine::GameObject* object = world->CreateObject("Ads");
        panel = world->CreateObject("Loading Ad Panel");
        panel->SetActive(false);
        // Stays open until Build returns and so spans the assignments below: the component has its
        // groups, flags and panel before it is activated.
        engine::World::ActivationBatch batch(*world);
        ads = object->AddComponent<AdsUtilities>();
        ads->AdsOrderPriority = std::move(priority);
        ads->AdsOrderNormal = std::move(normal);
        ads->noAds = noAds;
        ads->isTestMode = testMode;
        ads->loadingAdPanel = panel;
    }

    void Run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) world->Frame();
    }
    // Loading screen over: the normal wave may load.
    void EndLoading() { ads->OnLoadingComplete(); }

    // Lists requests in the order they were made, whether or not they filled; a reloaded unit
    // appears again.
    std::vector<std::string> LoadedUnitIds() const {
        std::vector<std::string> ids;
        for (const auto& l : network->Loads()) ids.push_back(l.unitId);
        return ids;
    }

    // Members are destroyed in reverse order, so the store closes before its directory is removed
    // and the world goes before the store.
    rubout_test::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::World> world;
    platform::Services* services = nullptr;
    platform::AdNetwork* network = nullptr;
    platform::ConsentModule* cmp = nullptr;
    AdsUtilities* ads = nullptr;
    engine::GameObject* panel = nullptr;
    // Build copies these two flags into AdsUtilities, so they must be set before it. SetUp does
    // not reset them: a test that starts a second world has to do that itself.
    bool noAds = false;
    bool testMode = false;
    std::unique_ptr<engine::log::Capture> capture;
    const engine::log::Capture& log() const { return *capture; }
};

}  // namespace ads_test
