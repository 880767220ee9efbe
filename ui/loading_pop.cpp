#include "ui/loading_pop.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "sdk/services/firebase_manager.h"

namespace {
constexpr int kGameScene = 1;
}

void LoadingPop::StartGame() {
    PrefManager* store = pref ? pref.Get() : PrefManager::pref.Get();
    if (store) {
        store->LoadData();
        store->CurrentMode = GameMode::Normal;
    } else {
        engine::log::Error("LoadingPop: there is no store to load the catalogue into");
    }
    // The loading screen is over: the connectivity watch starts now.
    if (auto* firebase = Vexlor::Scripts::FirebaseManager::Instance; firebase && firebase->adsUtilities)
        firebase->adsUtilities->SetCheckNoInternet();
    world().LoadScene(kGameScene);
}
