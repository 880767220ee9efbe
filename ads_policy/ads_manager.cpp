/*
 * Decides from a running count of levels whether an interstitial or a collapsible banner is due,
 * then passes the unit's name to the ads framework. The game reports plays, wins and losses, and
 * typeCountLevel selects which of these raise LevelCount; both are static, so they outlast the
 * component. The paced calls take start and distance from the controllers, test them with Eligible
 * and go on to the unpaced calls. When the framework has no interstitial the caller's step still
 * runs, while a reward's step does not.
 */
#include "ads_policy/ads_manager.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "ads_policy/ad_ids.h"
#include "engine/log/log.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/services/firebase_manager.h"

using Vexlor::Scripts::AdsUtilities;
using Vexlor::Scripts::FirebaseManager;

void AdsManager::Awake() { Instance = this; }

void AdsManager::OnDestroy() {
    // Another manager may have taken Instance in its own Awake; this one's teardown must not clear
    // it then.
    if (Instance == this) Instance.Reset();
}

// ---- Counting ----------------------------------------------------------------

void AdsManager::OnPlayLevel() {
    if (typeCountLevel == TypeCountLevel::Play) ++LevelCount;
}

void AdsManager::OnWinLevel() {
    if (typeCountLevel == TypeCountLevel::Win || typeCountLevel == TypeCountLevel::WinAndLose) ++LevelCount;
}

void AdsManager::OnLoseLevel() {
    if (typeCountLevel == TypeCountLevel::WinAndLose) ++LevelCount;
}

// With start 3 and distance 2 the answer is true at counts 3, 5 and 7. Nothing is recorded, so
// asking twice at the same count gives the same answer.
bool AdsManager::Eligible(int levelCount, int start, int distance) {
    if (levelCount < start) return false;
    // Remote values can be anything a 32-bit number holds; the difference is
    // taken wide so a very negative start cannot overflow.
    const int64_t since = int64_t{levelCount} - int64_t{start};
    // Distance 0 means due once, at the start level itself. It has to be caught before the
    // remainder below, which would divide by zero.
    if (distance == 0) return since == 0;
    return since % int64_t{distance} == 0;
}

// ---- Interstitial --------------------------------------------------------------

void AdsManager::ShowInterWithDistance(std::string_view interId, std::function<void()> action) {
    if (Eligible(LevelCount, interController.Start(), interController.Distance())) {
        ShowInter(interId, std::move(action));
        return;
    }
    // Not due: the caller's step runs at once instead of waiting for an ad.
    if (action) action();
}

void AdsManager::ShowInter(std::string_view interId, std::function<void()> action) {
    Vexlor::Scripts::InterstitialAds* inter = AdsUtilities::Interstitial();
    if (!inter) {
        // Nothing can be shown: the caller's step (the win popup, the next
        // level) must still happen, exactly as after a failed show.
        engine::log::Info("Vexlor SDK: Interstitial not available, {} is skipped", interId);
        if (action) action();
        return;
    }
    // The step runs whether the show succeeded or failed. The callback owns the action, so it
    // stays valid if it is called after this method has returned.
    inter->ShowInterstitial(interId, [action = std::move(action)](bool) {
        if (action) action();
    });
}

// ---- Banner --------------------------------------------------------------------

void AdsManager::ShowBannerWithDistance(std::string_view bannerIdCollap, std::string_view bannerIdNormal) {
    // The hide comes first, so a call whose id matches neither placement below still takes the
    // current banner down.
    if (Vexlor::Scripts::BannerAds* banner = AdsUtilities::Banner())
        banner->HideCurrentBanner();
    else
        engine::log::Info("Vexlor SDK: Banner not available, nothing to hide");

    int start = 0;
    int distance = 0;
    bool collapsible = false;
    if (bannerIdCollap == BannerID::BANNER_COLLAP_PLAY) {
        start = bannerController.StartPlay();
        distance = bannerController.DistancePlay();
        collapsible = bannerController.CollapPlay();
    } else if (bannerIdCollap == BannerID::BANNER_COLLAP_RESULT) {
        start = bannerController.StartResult();
        distance = bannerController.DistanceResult();
        collapsible = bannerController.CollapResult();
    } else {
        return;
    }
    // The unit's remote switch and the pacing both have to agree; otherwise the plain unit is
    // asked for, so a known placement still requests a banner.
    const bool useCollapsible = collapsible && Eligible(LevelCount, start, distance);
    ShowBanner(useCollapsible ? bannerIdCollap : bannerIdNormal);
}

void AdsManager::ShowBanner(std::string_view bannerId) {
    Vexlor::Scripts::BannerAds* banner = AdsUtilities::Banner();
    if (!banner) {
        engine::log::Info("Vexlor SDK: Banner not available, {} is not shown", bannerId);
        return;
    }
    banner->ShowBanner(bannerId);
}

// ---- Rewarded ------------------------------------------------------------------

void AdsManager::ShowReward(std::string_view rewardId, std::function<void()> action) {
    Vexlor::Scripts::RewardedAds* rewarded = AdsUtilities::Rewarded();
    if (!rewarded) {
        engine::log::Info("Vexlor SDK: Rewarded not available, {} is not shown", rewardId);
        return;
    }
    // Unlike the interstitial's step, this action runs only when the reward was earned.
    rewarded->ShowRewarded(rewardId, [action = std::move(action)](bool isEarnedRewarded) {
        if (isEarnedRewarded && action) action();
    });
}

// ---- Remote configuration and events -------------------------------------------

std::string AdsManager::LevelDesString() const {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    if (!firebase) return {};
    try {
        return firebase->GetRemoteConfigStringValue(std::string(RemoteKeys::LEVEL_LIST));
    } catch (const std::exception& e) {
        engine::log::Error("Remote config: {} cannot be read ({}); no level list", RemoteKeys::LEVEL_LIST,
                           e.what());
        return {};
    }
}

std::vector<std::string> AdsManager::request(std::string_view keyId) const {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    if (!firebase) return {};
    try {
        return firebase->GetRemoteConfigStringArrayValue(std::string(keyId));
    } catch (const std::exception& e) {
        engine::log::Error("Remote config: {} cannot be read ({})", keyId, e.what());
        return {};
    }
}

void AdsManager::FirebaseTrackEvent(std::string_view name) const {
    FirebaseManager::TrackEvent(std::string(name));
}
