/*
 * Turns the call name set on a scene button into a function that runs when the button is pressed.
 * Start resolves the button and looks the name up in kCalls once, then adds a listener holding the
 * matching function. At each press that function finds its component through Target, which asks
 * Find and warns when there is none, and runs one operation on it. The name is therefore fixed at
 * Start, while arg and target are read afresh at every press. A new operation needs only a new row
 * in the table.
 */
#include "ui/on_click_call.h"

#include <string_view>

#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "ui/chapter_popup.h"
#include "ui/main_popup.h"
#include "ui/noti_chap_pop.h"
#include "ui/rate_manager.h"
#include "ui/rate_ui.h"
#include "ui/reward_chapter_pop.h"
#include "ui/setting_popup.h"
#include "ui/try_again_pop.h"
#include "ui/ui_controller.h"
#include "ui/win_pop.h"

namespace {

// The component the call acts on: on the named object, else the type's
// scene-wide instance, else on this object or its nearest parent.
template <class T>
T* Find(const OnClickCall& self) {
    // A named target is final: if it lacks the component the result is null, and neither the
    // scene-wide instance nor the parents are tried.
    if (self.target) return self.target->GetComponent<T>();
    return self.gameObject().GetComponentInParent<T>();
}

// UIController has its own version because it is the type looked up here through a scene-wide
// instance. The specialization has to be declared before the table, whose lambdas instantiate
// Target for UIController and with it this Find.
template <>
UIController* Find<UIController>(const OnClickCall& self) {
    if (self.target) return self.target->GetComponent<UIController>();
    // The instance comes before the parents, so a button outside the controller's hierarchy still
    // reaches it.
    if (UIController* ui = UIController::uicon.Get()) return ui;
    return self.gameObject().GetComponentInParent<UIController>();
}

// The component a call acts on, looked up at every tap so that a panel made
// after this button started is still found; a warning names what is missing.
template <class T>
T* Target(const OnClickCall& self) {
    T* found = Find<T>(self);
    if (!found)
        engine::log::Warning("OnClickCall: '{}' found nothing to call {} on", self.gameObject().Path(),
                             self.call);
    return found;
}

// One row of the table: the exact text a scene writes, and what to run for it. A plain function
// pointer is enough because the lambdas capture nothing and receive the component as self, which
// also lets the table be constexpr.
struct Call {
    std::string_view name;
    void (*run)(const OnClickCall& self);
};

// Names are compared whole and case-sensitively, so spellings such as "ChoosedChapter" and
// "revice" are part of what scenes rely on; changing one here leaves buttons that use it unbound.
constexpr Call kCalls[] = {
    {"UIController.OpenChapter",
     [](const OnClickCall& self) {
         if (auto* t = Target<UIController>(self)) t->OpenChapter();
     }},
    {"UIController.OpenInStore",
     [](const OnClickCall& self) {
         if (auto* t = Target<UIController>(self)) t->OpenInStore();
     }},
    {"UIController.PickLevel",
     [](const OnClickCall& self) {
         if (auto* t = Target<UIController>(self)) t->PickLevel();
     }},
    {"UIController.OpenSetting",
     [](const OnClickCall& self) {
         if (auto* t = Target<UIController>(self)) t->OpenSetting();
     }},
    {"UIController.OpenSettingChap",
     [](const OnClickCall& self) {
         if (auto* t = Target<UIController>(self)) t->OpenSettingChap();
     }},
    {"UIController.CloseSettingChap",
     [](const OnClickCall& self) {
         // Only 1 counts as true here, whereas ResetLevel below takes any nonzero value: an arg of
         // 2 passes false to this call and true to that one.
         if (auto* t = Target<UIController>(self)) t->CloseSettingChap(self.arg == 1);
     }},
    {"UIController.ResetLevel",
     [](const OnClickCall& self) {
         if (auto* t = Target<UIController>(self)) t->ResetLevel(self.arg != 0);
     }},
    {"UIController.NextLevel",
     [](const OnClickCall& self) {
         if (auto* t = Target<UIController>(self)) t->NextLevel();
     }},
    {"UIController.ToggleHideUI",
     [](const OnClickCall& self) {
         if (auto* t = Target<UIController>(self)) t->ToggleHideUI();
     }},
    {"UIController.ToggleBackground",
     [](const OnClickCall& self) {
         if (auto* t = Target<UIController>(self)) t->ToggleBackground();
     }},
    {"SettingPopup.ToggleBtn",
     [](const OnClickCall& self) {
         // The number is handed over unchanged. ToggleBtn knows 1, 2 and 3, so a button left at
         // the default arg of 0 only produces its warning.
         if (auto* t = Target<SettingPopup>(self)) t->ToggleBtn(self.arg);
     }},
    {"SettingPopup.OpenLanguage",
     [](const OnClickCall& self) {
         if (auto* t = Target<SettingPopup>(self)) t->OpenLanguage();
     }},
    {"SettingPopup.OpenMainMenu",
     [](const OnClickCall& self) {
         if (auto* t = Target<SettingPopup>(self)) t->OpenMainMenu();
     }},
    {"SettingPopup.CloseSetting",
     [](const OnClickCall& self) {
         if (auto* t = Target<SettingPopup>(self)) t->CloseSetting();
     }},
    {"MainPopup.StartGame",
     [](const OnClickCall& self) {
         if (auto* t = Target<MainPopup>(self)) t->StartGame();
     }},
    {"ChapterPopup.CloseChapter",
     [](const OnClickCall& self) {
         if (auto* t = Target<ChapterPopup>(self)) t->CloseChapter();
     }},
    {"NotiChapPop.ChoosedChapter",
     [](const OnClickCall& self) {
         if (auto* t = Target<NotiChapPop>(self)) t->ChoosedChapter();
     }},
    {"NotiChapPop.CloseChapter",
     [](const OnClickCall& self) {
         if (auto* t = Target<NotiChapPop>(self)) t->CloseChapter();
     }},
    {"RewardChapterPop.CloseReward",
     [](const OnClickCall& self) {
         if (auto* t = Target<RewardChapterPop>(self)) t->CloseReward();
     }},
    {"RewardChapterPop.replay",
     [](const OnClickCall& self) {
         if (auto* t = Target<RewardChapterPop>(self)) t->replay();
     }},
    {"RewardChapterPop.RewardX2",
     [](const OnClickCall& self) {
         if (auto* t = Target<RewardChapterPop>(self)) t->RewardX2();
     }},
    {"WinPop.NextLevel",
     [](const OnClickCall& self) {
         if (auto* t = Target<WinPop>(self)) t->NextLevel();
     }},
    {"RateManager.Close",
     [](const OnClickCall& self) {
         if (auto* t = Target<RateManager>(self)) t->Close();
     }},
    {"RateUI.OnClickRateNow",
     [](const OnClickCall& self) {
         if (auto* t = Target<RateUI>(self)) t->OnClickRateNow();
     }},
    {"TryAgainPop.revice",
     [](const OnClickCall& self) {
         if (auto* t = Target<TryAgainPop>(self)) t->revice();
     }},
};

}  // namespace

void OnClickCall::Start() {
    // An explicitly named button wins; otherwise the one on this same object is used.
    engine::ui::Button* pressed = button ? button.Get() : GetComponent<engine::ui::Button>();
    if (!pressed) {
        engine::log::Error("OnClickCall: '{}' has no button to bind \"{}\" to", gameObject().Path(), call);
        return;
    }
    const Call* found = nullptr;
    for (const Call& entry : kCalls)
        if (entry.name == call) found = &entry;
    // A mistyped name is reported once, when the scene starts, and the button gets no listener.
    if (!found) {
        engine::log::Error("OnClickCall: '{}' names an unknown call \"{}\"", gameObject().Path(), call);
        return;
    }
    // Copying the function pointer means a press needs no second search of the table. The listener
    // holds a bare this, so it relies on this component existing whenever the button is pressed.
    pressed->onClick.AddListener([this, run = found->run] { run(*this); });
}
