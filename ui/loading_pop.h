#pragma once
// The last step of loading: fill the catalogue and move to the game scene,
// when the loading screen named by `loading` completes.
#include "engine/core/ref.h"
#include "progress/pref_manager.h"
#include "sdk/loading/loading_ui.h"
#include "ui/control_ui.h"

class LoadingPop : public ControlUI {
  public:
    engine::Ref<PrefManager> pref;
    engine::Ref<Vexlor::Scripts::LoadingUI> loading;
    bool isLoading = true;

    void Awake() override;
    void StartGame();
};
