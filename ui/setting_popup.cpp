/*
 * Runs the settings panel: opening it, sliding it into place, flipping the three switches and
 * leaving it. Show opens the panel, refreshes the icons and starts the slide, and remembers in
 * show that it is open; called again in that state, it closes instead. The switches live in the
 * store, and CheckState only repaints icons from it, so every change is written there first. The
 * slide handle is shared by Show and CloseSetting so that no more than one slide moves the panel.
 */
#include "ui/setting_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/link_opener.h"
#include "progress/audio_manager.h"
#include "progress/pref_manager.h"
#include "ui/rate_manager.h"
#include "ui/ui_controller.h"
#include "ui/ui_support.h"

using ui_support::Store;

namespace {

// Off is shown as the same icon at half opacity.
void Tint(const engine::Ref<engine::ui::Image>& icon, bool on) {
    if (icon) icon->color = engine::Color(1, 1, 1, on ? 1.0f : 0.5f);
}

}  // namespace

void SettingPopup::Start() {
    for (const auto& button : supBtn) {
        if (!button) continue;
        button->onClick.AddListener([this] {
            ui_support::Click();
            RateManager::OutFromRate = true;
            PrefManager* pref = Store();
            if (pref && !pref->PrivacyPolicyLink.empty())
                (void)platform::OpenLink(world(), pref->PrivacyPolicyLink);
            else
                engine::log::Warning("SettingPopup: the store has no PrivacyPolicyLink to open");
        });
    }
    if (closeSetting) closeSetting->onClick.AddListener([this] { CloseSetting(); });
}

void SettingPopup::Show(bool value) {
    // The value is ignored in this branch, so even Show(true) closes an open panel.
    if (show) {
        // Any call while open closes it: the settings button toggles.
        show = false;
        // The flag is cleared beforehand, so a Show reached from inside CloseSetting would not
        // take this branch again.
        CloseSetting();
        return;
    }
    ControlUI::Show(value);
    if (closeSetting) closeSetting->gameObject().SetActive(value);
    PrefManager* pref = Store();
    if (pref && pref->PickLevel && pickLevel) pickLevel->SetActive(value);
    if (!value) return;
    CheckState(0);
    // A slide still running would go on writing the offset alongside the new one.
    StopSequence(slide);
    slide = StartSequence(SlideIn(0.1f));
    show = true;
}

engine::Sequence SettingPopup::SlideIn(float duration) {
    // Fifteen even steps from below the screen edge up into place. The steps
    // are kept to the clock rather than one a frame, so the panel arrives
    // within the duration however long a frame takes.
    const double step = static_cast<double>(duration) / kSlideSteps;
    const double begin = world().clock().Time();
    SetPopOffset(kHiddenOffset);
    int done = 0;
    while (done < kSlideSteps) {
        // Waits for the moment the next step is due, measured from begin, so late frames do not
        // add up.
        co_await engine::WaitSeconds(begin + (done + 1) * step - world().clock().Time());
        // With a duration of 0.1 a step lasts about 0.0067 seconds. If 0.05 seconds have passed,
        // 7.5 steps are due and 7 are taken, leaving the offset at 444 * 8/15, about 237. The tiny
        // addition keeps a time that lands just under a whole step from losing it.
        const int due = static_cast<int>(std::floor((world().clock().Time() - begin) / step + 1e-6));
        // At least one step per pass guarantees the loop ends, and the upper limit makes the last
        // offset exactly 0.
        done = std::clamp(due, done + 1, kSlideSteps);
        SetPopOffset(kHiddenOffset * (1.0f - static_cast<float>(done) / kSlideSteps));
    }
}

void SettingPopup::SetPopOffset(float y) {
    if (Pop) Pop->SetOffsetMin({0, y});
}

void SettingPopup::CloseSetting() {
    // Stopped before the offset is set, or the slide would pull the panel back up.
    StopSequence(slide);
    slide = {};
    if (UIController* ui = ui_support::Ui(uicon)) ui->playing = true;
    SetPopOffset(kHiddenOffset);
    ui_support::Click();
    if (UIController* ui = ui_support::Ui(uicon)) ui->SwitchPopup(Popup::None);
}

// Zero repaints all three icons; 1, 2 or 3 repaints just that one.
void SettingPopup::CheckState(int n) {
    PrefManager* pref = Store();
    if (!pref) return;
    if (n == 0 || n == 1) Tint(Sound, pref->Sound());
    if (n == 0 || n == 2) Tint(Music, pref->Music());
    if (n == 0 || n == 3) Tint(Vibrate, pref->Vibration());
}

void SettingPopup::ToggleBtn(int state) {
    ui_support::Click();
    PrefManager* pref = Store();
    if (!pref) return;
    switch (state) {
        case 3:
            pref->SetVibration(!pref->Vibration());
            break;
        case 2:
            pref->SetMusic(!pref->Music());
            // Called whether music was just turned on or off, after the new setting is in the
            // store.
            if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayMusic(true, 0);
            break;
        case 1:
            pref->SetSound(!pref->Sound());
            break;
        default:
            engine::log::Warning("SettingPopup: '{}' has no switch {}", gameObject().Path(), state);
            // Zero ends up here as well: it means all icons to CheckState but is no switch to
            // flip.
            return;
    }
    CheckState(state);
}

void SettingPopup::OpenLanguage() {
    ui_support::Click();
    if (UIController* ui = ui_support::Ui(uicon)) ui->SwitchPopup(Popup::Language);
}

void SettingPopup::OpenMainMenu() {
    ui_support::Click();
    if (UIController* ui = ui_support::Ui(uicon)) {
        ui->SwitchMenu(Popup::MainMenu);
        ui->SwitchPopup(Popup::None);
    }
}
