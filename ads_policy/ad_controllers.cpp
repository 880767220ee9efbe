#include "ads_policy/ad_controllers.h"

#include <exception>
#include <string>
#include <vector>

#include "ads_policy/ad_ids.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/services.h"
#include "sdk/services/firebase_manager.h"

// Every view reads through the live FirebaseManager. Without one (a scene
// built without the services object, a test of the UI alone) each read gives
// its fallback: 1 for the pacing numbers, false for the switches, so the
// collapsible banners stay off and the interstitial follows the win popup.
//
// A key that remote configuration cannot answer (no fetched value, no
// registered default, or a text of the wrong type) is a content mistake, not
// a reason to stop the level flow: it is logged with the key and read as the
// fallback.

namespace {

using Vexlor::Scripts::FirebaseManager;

int IntOf(std::string_view key) {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    if (!firebase) return 1;
    try {
        return firebase->GetRemoteConfigIntValue(std::string(key), 1);
    } catch (const std::exception& e) {
        engine::log::Error("Remote config: {} cannot be read as a number ({}); 1 is used", key, e.what());
        return 1;
    }
}

// Start levels and distances count levels, so below zero they mean nothing
// a pacing could follow: a server sending one is refused like a value that
// cannot be read.
int LevelCountOf(std::string_view key) {
    const int value = IntOf(key);
    if (value >= 0) return value;
    engine::log::Error("Remote config: {} is {}; a level count cannot be negative, 1 is used", key, value);
    return 1;
}

bool BoolOf(std::string_view key) {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    if (!firebase) return false;
    try {
        return firebase->GetRemoteConfigBooleanValue(std::string(key));
    } catch (const std::exception& e) {
        engine::log::Error("Remote config: {} cannot be read as a boolean ({}); false is used", key,
                           e.what());
        return false;
    }
}

// Field 0 of a unit's remote record switches the collapsible variant.
bool CollapsibleSwitch(std::string_view key) {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    if (!firebase) return false;
    try {
        const std::vector<std::string> fields = firebase->GetRemoteConfigStringArrayValue(std::string(key));
        return fields.empty() || fields.front() != "0";
    } catch (const std::exception& e) {
        engine::log::Error("Remote config: {} cannot be read ({}); the collapsible banner stays off", key,
                           e.what());
        return false;
    }
}

}  // namespace

int BannerController::StartPlay() const { return LevelCountOf(RemoteKeys::START_BANNER_COLLAP_PLAY); }
int BannerController::DistancePlay() const { return LevelCountOf(RemoteKeys::DISTANCE_BANNER_COLLAP_PLAY); }
bool BannerController::CollapPlay() const { return CollapsibleSwitch(BannerID::BANNER_COLLAP_PLAY); }
int BannerController::StartResult() const { return LevelCountOf(RemoteKeys::START_BANNER_COLLAP_RESULT); }
int BannerController::DistanceResult() const {
    return LevelCountOf(RemoteKeys::DISTANCE_BANNER_COLLAP_RESULT);
}
bool BannerController::CollapResult() const { return CollapsibleSwitch(BannerID::BANNER_COLLAP_RESULT); }

int InterController::Start() const { return LevelCountOf(RemoteKeys::LEVEL_START_INTERS); }
int InterController::Distance() const { return LevelCountOf(RemoteKeys::DISTANCE_INTERS); }
bool InterController::InterResultType() const { return BoolOf(RemoteKeys::INTER_RESULT_DEFAULT); }

// The hint switch skips the typed getters: it reads whatever text remote
// configuration holds now (the activated value, else the default handed
// over, else the in-app default when the services never came up), so it
// never fails, and an unknown key leaves rewarded hints on.
bool RewardController::rewardHint() const {
    const FirebaseManager* firebase = FirebaseManager::Instance;
    if (!firebase) return false;
    std::string text;
    try {
        text = firebase->GetRemoteConfigText(std::string(RewardID::REWARD_HINT));
    } catch (const std::exception& e) {
        engine::log::Error("Remote config: {} cannot be read ({}); rewarded hints stay on",
                           RewardID::REWARD_HINT, e.what());
    }
    const std::string_view field0 = std::string_view(text).substr(0, text.find(','));
    return field0 != "0";
}
