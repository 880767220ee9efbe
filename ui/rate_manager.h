#pragma once
// The rating prompt's entry point: it shows the popup (RateUI) when the UI
// controller asks, and runs the in-app review the popup starts. It sits on
// an active object so that it is reachable while its popup is hidden.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/time/sequence.h"
#include "sdk/services/out_from_rate.h"
#include "ui/control_ui.h"

class RateUI;

class RateManager : public ControlUI {
  public:
    static inline engine::Ref<RateManager> rate;
    engine::Ref<engine::GameObject> popup;  // empty: this object
    engine::Ref<RateUI> rateUI;
    // The player is leaving the app through the game itself (the store page,
    // a support link), so their return must not be met with an app-open ad.
    static inline bool& OutFromRate = Vexlor::Scripts::OutFromRateFlag::value;

    void ShowPopupRate();
    // The player put it off: the prompt goes away.
    void Close();

    // Runs the review sequence below on this component.
    void RequestInAppReviews();
    // Ask for the review information, then launch the review with it; an
    // error at either step ends the sequence quietly.
    engine::Sequence RequestReviews();

    void Awake() override;
    void OnDestroy() override;
};
