/*
 * Waits for the loading screen's completion event, then has the store load its data before the
 * game scene replaces this one.
 */
#include "ui/loading_pop.h"

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace {
constexpr int kGameScene = 1;
}

void LoadingPop::Awake() {
    Vexlor::Scripts::LoadingUI* screen = loading.Get();
    if (!screen) {
        engine::log::Error("LoadingPop on '{}' names no LoadingUI; the game scene is not loaded",
                           gameObject().Path());
        return;
    }
    // The listener goes through a Ref, so a completion that arrives once this component is gone
    // does nothing.
    engine::Ref<LoadingPop> self(this);
    screen->loadingCompleteEvent.AddListener([self] {
        if (LoadingPop* pop = self.Get()) pop->StartGame();
    });
}

void LoadingPop::StartGame() {
    PrefManager* store = pref ? pref.Get() : PrefManager::pref.Get();
    if (store) {
        store->LoadData();
        store->CurrentMode = GameMode::Normal;
    } else {
        engine::log::Error("LoadingPop: there is no store to load the catalogue into");
    }
    // Reached without a store too, after the error.
    world().LoadScene(kGameScene);
}
