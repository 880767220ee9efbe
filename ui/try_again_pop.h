#pragma once
// A five-second countdown with a bar and a revive button; when the time is
// up it says so through CountDownFinish and hides itself. Nothing in the
// game opens it yet: a revive flow would subscribe to its events.
#include "engine/core/ref.h"
#include "engine/ui/ui_event.h"
#include "ui/control_ui.h"

namespace engine::ui {
class Button;
class Slider;
class Text;
}  // namespace engine::ui

class TryAgainPop : public ControlUI {
  public:
    engine::Ref<engine::ui::Text> countDownTxt;
    engine::Ref<engine::ui::Slider> slider;  // may be absent
    static inline float timeWaiting = 5;
    engine::Ref<engine::ui::Button> reviceBtn;
    engine::ui::UiEvent<> CountDownFinish;
    engine::ui::UiEvent<> ReviceAction;  // for a revive handler; the popup itself never raises it
    float time = 0;

    void Show(bool value) override;
    void revice();

    void Start() override;

  private:
    static constexpr int kTicks = 100;
    void Tick();
    void Finish();
    void WriteSecondsLeft();
    int ticks = 0;
};
