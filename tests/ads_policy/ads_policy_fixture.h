#pragma once
// A game scene's AdsManager over a services object whose remote values the
// test chooses, with recording stand-ins for the three ad formats.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads_policy/ads_manager.h"
#include "engine/log/log.h"
#include "sdk/ads/ads_utilities.h"
#include "tests/services/services_harness.h"

namespace ads_policy_test {

using testing_support::TempDir;
using Vexlor::Scripts::AdsUtilities;
using Vexlor::Scripts::FirebaseManager;
using Vexlor::Scripts::RemoteConfigRequest;

struct FakeBanner : Vexlor::Scripts::BannerAds {
    void ShowBanner(std::string_view bannerId) override { calls.push_back("show " + std::string(bannerId)); }
    void HideCurrentBanner() override { calls.push_back("hide"); }
    std::vector<std::string> calls;
};

// Keeps each result callback so the test decides when the ad closes.
struct FakeInterstitial : Vexlor::Scripts::InterstitialAds {
    void ShowInterstitial(std::string_view interId, Vexlor::Scripts::InterstitialAction result) override {
        asked.emplace_back(interId);
        pending.push_back(std::move(result));
    }
    std::vector<std::string> asked;
    std::vector<Vexlor::Scripts::InterstitialAction> pending;
};

struct FakeRewarded : Vexlor::Scripts::RewardedAds {
    void ShowRewarded(std::string_view rewardId, Vexlor::Scripts::RewardedAction result) override {
        asked.emplace_back(rewardId);
        pending.push_back(std::move(result));
    }
    std::vector<std::string> asked;
    std::vector<Vexlor::Scripts::RewardedAction> pending;
};

class AdsPolicyTest : public testing::Test {
  protected:
    AdsPolicyTest() { engine::log::SetStderrEnabled(false); }
    ~AdsPolicyTest() override {
        AdsUtilities::SetBanner(nullptr);
        AdsUtilities::SetInterstitial(nullptr);
        AdsUtilities::SetRewarded(nullptr);
        AdsManager::LevelCount = 0;
        AdsManager::typeCountLevel = AdsManager::TypeCountLevel::Play;
        engine::log::SetStderrEnabled(true);
    }

    // The services object with these scene defaults (no fetch has run yet,
    // so every read comes from them), and the game scene's manager.
    AdsManager& Scene(std::vector<RemoteConfigRequest> defaults = {}) {
        harness.Create(std::move(defaults));
        engine::GameObject* object = harness.world.CreateObject("AdsManager");
        return *object->AddComponent<AdsManager>();
    }

    void WithFormats() {
        AdsUtilities::SetBanner(&banner);
        AdsUtilities::SetInterstitial(&inter);
        AdsUtilities::SetRewarded(&rewarded);
    }

    engine::log::Capture capture;
    testing_support::ServicesHarness harness;
    FakeBanner banner;
    FakeInterstitial inter;
    FakeRewarded rewarded;
};

}  // namespace ads_policy_test
