#include "ui/try_again_pop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "sdk/services/firebase_manager.h"

namespace {
constexpr const char* kTickName = "CountDown";
}

void TryAgainPop::Start() {
    if (reviceBtn) reviceBtn->onClick.AddListener([this] { revice(); });
}

void TryAgainPop::Show(bool value) {
    ControlUI::Show(value);
    if (!value) return;
    CancelInvoke(kTickName);
    ticks = 0;
    time = 0;
    if (slider) slider->SetValue(1);
    WriteSecondsLeft();
    if (!(std::isfinite(timeWaiting) && timeWaiting > 0)) {
        // No time to count: the time is up at once.
        Finish();
        return;
    }
    const double step = static_cast<double>(timeWaiting) / kTicks;
    Tick();
    InvokeRepeating(kTickName, step, step, [this] { Tick(); });
}

void TryAgainPop::Tick() {
    ++ticks;
    // Counted in whole ticks, so a hundred small float steps cannot fall a
    // hair short of the end and leave the countdown hanging.
    time = timeWaiting * static_cast<float>(ticks) / kTicks;
    WriteSecondsLeft();
    if (slider) slider->SetValue(1 - time / timeWaiting);
    if (ticks >= kTicks) Finish();
}

void TryAgainPop::Finish() {
    CancelInvoke(kTickName);
    WriteSecondsLeft();
    if (CountDownFinish.ListenerCount() > 0) CountDownFinish.Invoke(*this, "CountDownFinish");
    ControlUI::Show(false);
}

void TryAgainPop::WriteSecondsLeft() {
    if (!countDownTxt) return;
    const float left = std::isfinite(timeWaiting) && timeWaiting > 0 ? timeWaiting - std::floor(time) : 0;
    countDownTxt->text = std::to_string(static_cast<int>(std::max(0.0f, left)));
}

void TryAgainPop::revice() { Vexlor::Scripts::FirebaseManager::TrackEvent("CLICK_BTN_REVIVE"); }
