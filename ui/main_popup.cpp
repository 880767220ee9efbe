/*
 * Opening the menu stops play and refreshes the level label; the play button restores normal mode
 * and hands over to the game HUD.
 */
#include "ui/main_popup.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "progress/pref_manager.h"
#include "ui/ui_controller.h"
#include "ui/ui_support.h"

void MainPopup::Start() {
    if (start) start->onClick.AddListener([this] { StartGame(); });
}

void MainPopup::Show(bool value) {
    ControlUI::Show(value);
    if (!value) return;
    PrefManager* pref = ui_support::Store();
    // The erase tool ignores touches while the menu is up.
    if (pref) pref->CurrentMode = GameMode::None;
    if (UIController* ui = ui_support::Ui(uicon)) ui->playing = false;
    // The menu says "Level" in every language.
    if (levelCurrent) levelCurrent->text = "Level " + std::to_string(pref ? pref->CurrentLevel() : 1);
}

void MainPopup::StartGame() {
    ui_support::Click();
    UIController* ui = ui_support::Ui(uicon);
    // Must be set before SwitchMenu: GamePopup::Show reads it and loads the level only when it is
    // true.
    if (ui) ui->firstOpen = true;
    if (PrefManager* pref = ui_support::Store()) pref->CurrentMode = GameMode::Normal;
    if (ui) ui->SwitchMenu(Popup::GamePlay);
}
