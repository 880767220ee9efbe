#pragma once
// The last step of loading: fill the catalogue and move to the game scene.
#include "engine/core/ref.h"
#include "progress/pref_manager.h"
#include "ui/control_ui.h"

class LoadingPop : public ControlUI {
  public:
    engine::Ref<PrefManager> pref;
    bool isLoading = true;

    void StartGame();
};
