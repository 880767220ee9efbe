#include "ui/win_pop.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "level/map_controller.h"
#include "progress/pref_manager.h"
#include "ui/ui_controller.h"
#include "ui/ui_support.h"

using ui_support::Store;

namespace {

// The number the popup names: the chapter step just won, or the normal level.
int WonNumber(const UIController* ui, const MapController* level, const PrefManager& pref) {
    if (!(level && level->isChapterMode)) return ui ? ui->winLevel : pref.CurrentLevel();
    const int step = ui_support::At(pref.curProcChapter, level->curChapter);
    // Finishing a chapter restarts its running pass at 0 before an
    // interstitial shown first has closed; the step won was the last one.
    if (step == 0 && ui && ui->doneChapter)
        if (const LevelChapter* chapter = pref.FindChapterByNum(level->curChapter))
            return chapter->TotalLevel;
    return step;
}

}  // namespace

void WinPop::Start() {
    if (nextLevel) nextLevel->onClick.AddListener([this] { NextLevel(); });
}

void WinPop::Show(bool value) {
    ControlUI::Show(value);
    if (!value) return;
    UIController* ui = ui_support::Ui(uicon);
    MapController* controller = ui_support::Level(mapCon);
    if (PrefManager* pref = Store(); pref && level) {
        level->text =
            ui_support::Word(languageNames::Level) + " " + std::to_string(WonNumber(ui, controller, *pref));
        ui_support::ApplyFont(*level);
    }
    if (!controller) return;
    if (controller->Tick) controller->Tick->SetActive(false);
    if (controller->curMap) controller->curMap->scaleObjectWin();
}

void WinPop::NextLevel() {
    auto moveOn = [ui = engine::Ref<UIController>(ui_support::Ui(uicon))] {
        ui_support::Click();
        if (ui) ui->NextLevel();
    };
    // Each won level offers the interstitial once: before this popup opened,
    // or now, on the way out.
    if (ui_support::InterResultType())
        moveOn();
    else
        ui_support::ShowInterNextThen(moveOn);
}
