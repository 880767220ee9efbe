#pragma once
// The rating prompt's entry point. The rating flow itself is not built yet:
// showing the prompt logs it and shows its popup, which is as much as the
// rest of the game needs to ask for it. It sits on an active object so that
// it is reachable while its popup is hidden.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "sdk/services/out_from_rate.h"
#include "ui/control_ui.h"

class RateManager : public ControlUI {
  public:
    static inline engine::Ref<RateManager> rate;
    engine::Ref<engine::GameObject> popup;  // empty: this object
    // The player is leaving the app through the game itself (the store page,
    // a support link), so their return must not be met with an app-open ad.
    static inline bool& OutFromRate = Vexlor::Scripts::OutFromRateFlag::value;

    void ShowPopupRate();
    // The player answered or put it off: the prompt goes away.
    void Close();

    void Awake() override;
    void OnDestroy() override;
};
