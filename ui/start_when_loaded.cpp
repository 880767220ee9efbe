#include "ui/start_when_loaded.h"

#include "ads_policy/ad_ids.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/services/firebase_manager.h"

void StartWhenLoaded::Start() { StartSequence(HandOver()); }

engine::Sequence StartWhenLoaded::HandOver() {
    const double until = world().clock().Time() + maxWait;
    // At least one frame, so everything in the loading scene has started.
    co_await engine::WaitFrame();
    // The catalogue is filled from the level list remote configuration holds
    // at hand-over, so the fetch must have come to rest first: handing over
    // as soon as the services are up always filled it from the in-app default.
    co_await engine::WaitUntil([this, until] {
        const Vexlor::Scripts::FirebaseManager* firebase = Vexlor::Scripts::FirebaseManager::Instance;
        return (firebase && firebase->RemoteConfigSettled()) || world().clock().Time() >= until;
    });
    // The splash interstitial, when one has loaded; the game scene comes up
    // beneath it.
    if (Vexlor::Scripts::InterstitialAds* inter = Vexlor::Scripts::AdsUtilities::Interstitial())
        inter->ShowInterstitial(InterID::INTER_SPLASH, nullptr);
    if (loading)
        loading->StartGame();
    else
        engine::log::Error("StartWhenLoaded on '{}' names no LoadingPop; the game scene is not loaded",
                           gameObject().Path());
}
