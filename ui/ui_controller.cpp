/*
 * Makes one controller reachable through uicon from Awake to OnDestroy, and passes calls on to
 * whichever popups the scene has. Much of the state it offers lives elsewhere: the hint count in
 * the store, the reload and notification flags in the HUD and in NotiChapPop. With the owner
 * absent, getters give a neutral value and setters drop theirs. Start brings up the HUD and then,
 * outside chapter mode, compares the stored level with the chapter requirements to announce one
 * newly opened chapter.
 */
#include "ui/ui_controller.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "level/map_controller.h"
#include "progress/pref_manager.h"
#include "progress/progress_hub.h"
#include "ui/chapter_popup.h"
#include "ui/game_popup.h"
#include "ui/main_popup.h"
#include "ui/noti_chap_pop.h"
#include "ui/reward_chapter_pop.h"
#include "ui/setting_popup.h"
#include "ui/ui_support.h"

using ui_support::Store;

namespace {

// Gives the test labels their capitalised words, as in "off-BG: True".
const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// ---- Stored and forwarded values ---------------------------------------------

// The store keeps the count; the HUD and the rewards reach it here.
int UIController::Hint() const {
    // Without a store the answer is 0, so a caller cannot tell an empty hint count from a missing
    // store.
    PrefManager* pref = Store();
    return pref ? pref->Hint() : 0;
}

void UIController::SetHint(int value) {
    if (PrefManager* pref = Store()) pref->SetHint(value);
}

// False covers both a lowered flag and a missing HUD. A value set while there is no HUD is not
// remembered for later.
bool UIController::reloadMap() const { return gamePlay && gamePlay->ReloadMap; }
void UIController::SetReloadMap(bool value) {
    if (gamePlay) gamePlay->ReloadMap = value;
}

bool UIController::fromNoti() const { return gamePlay && gamePlay->fromNoti; }
void UIController::SetFromNoti(bool value) {
    if (gamePlay) gamePlay->fromNoti = value;
}

engine::ui::Slider* UIController::chapterPross() const {
    // Null when there is no HUD and also when the HUD's own slider is unset, so callers must test
    // the result.
    return gamePlay ? gamePlay->ChapterProcess.Get() : nullptr;
}

engine::ui::Image* UIController::iconBonus() const { return gamePlay ? gamePlay->iconBonus.Get() : nullptr; }

const std::vector<engine::Ref<engine::GameObject>>& UIController::starsChapter() const {
    // The return is by reference, so the empty case needs a list that outlives the call; the
    // noStars member serves for that. Do not keep the reference beyond the life of the HUD.
    return gamePlay ? gamePlay->starsChapter : noStars;
}

bool UIController::specialNoti() const { return notiChapPop && notiChapPop->SpecialNoti; }
void UIController::SetSpecialNoti(bool value) {
    if (notiChapPop) notiChapPop->SpecialNoti = value;
}

bool UIController::notiLevel() const { return notiChapPop && notiChapPop->NotiLevel; }
void UIController::SetNotiLevel(bool value) {
    if (notiChapPop) notiChapPop->NotiLevel = value;
}

// ---- Switching panels ----------------------------------------------------------

void UIController::SwitchMenu(Popup popup) {
    // Any value other than MainMenu or GamePlay, such as None, hides both panels. Popups handled
    // by SwitchPopup are left as they are.
    if (mainMenu) mainMenu->Show(popup == Popup::MainMenu);
    if (gamePlay) gamePlay->Show(popup == Popup::GamePlay);
}

void UIController::SwitchPopup(Popup popup) {
    // Each popup present gets a Show call, even one that is already hidden. The calls run in this
    // fixed order: with Popup::Setting, setting opens first and the other three are told to hide
    // afterwards. That matters if a Show changes the controller's shared flags. Popup::None closes
    // all four.
    if (setting) setting->Show(popup == Popup::Setting);
    if (ChapterPopup) ChapterPopup->Show(popup == Popup::Chapter);
    if (rewardChapterPop) rewardChapterPop->Show(popup == Popup::Reward);
    if (notiChapPop) notiChapPop->Show(popup == Popup::NotiChap);
}

// ---- Forwards to the HUD -------------------------------------------------------

void UIController::HideShowEnd() {
    // Leads to the same HUD call as showEndGame.
    if (gamePlay) gamePlay->showEndGame();
}
void UIController::showEndGame() {
    if (gamePlay) gamePlay->showEndGame();
}
void UIController::CheckHintCount() {
    if (gamePlay) gamePlay->CheckHintCount();
}
void UIController::ShowHideText(bool show) {
    if (gamePlay) gamePlay->ShowHideText(show);
}
void UIController::ShowHideUIlose(bool show) {
    if (gamePlay) gamePlay->ShowHideUIlose(show);
}
void UIController::showChooseBtn(bool value) {
    if (gamePlay) gamePlay->showChooseBtn(value);
}
void UIController::changeSprite() {
    if (gamePlay) gamePlay->changeSprite();
}
void UIController::storyPrecessUpdate(int step) {
    if (gamePlay) gamePlay->storyPrecessUpdate(step);
}
void UIController::gamePopUpChangeTextLevel() {
    if (gamePlay) gamePlay->changeTextLevel();
}

void UIController::ShowChapter(int chapter) {
    // The chapter is a zero-based index into the store's chapter lists, as Start passes it.
    if (notiChapPop) notiChapPop->ShowChapter(chapter);
}

// ---- Effects -------------------------------------------------------------------

void UIController::ShowWinEffect() {
    for (const auto& effect : winEffects)
        if (effect) effect->Play();
}

void UIController::changedSprErase() {
    PrefManager* pref = Store();
    if (!erase || !pref) return;
    // The numeric value of the play kind is the position in eraseSpr, so the order of that list
    // matters. With three sprites, kind 2 takes the last one, while kind 3 logs a warning and
    // keeps the current sprite. A negative value would turn into a huge unsigned one and fail the
    // same test.
    const auto index = static_cast<size_t>(pref->gamePlay());
    if (index < eraseSpr.size())
        erase->SetSprite(eraseSpr[index].path);
    else
        engine::log::Warning("UIController: '{}' has no eraser sprite for play kind {}", gameObject().Path(),
                             index);
}

// ---- Test tools ----------------------------------------------------------------

void UIController::ToggleHideUI() {
    HideUI = !HideUI;
    for (const auto& object : HUIHide)
        if (object) object->SetActive(HideUI);
    if (togTxtHide) togTxtHide->text = std::string("off-UI: ") + TrueFalse(HideUI);
}

void UIController::ToggleBackground() {
    offBG = !offBG;
    // Opaque blue while offBG is set, white otherwise. The renderers are recoloured, not switched
    // off.
    const engine::Color tint = offBG ? engine::Color(0, 0, 1, 1) : engine::Color(1, 1, 1, 1);
    for (const auto& renderer : background)
        if (renderer) renderer->SetColor(tint);
    if (togTxtBG) togTxtBG->text = std::string("off-BG: ") + TrueFalse(offBG);
}

// ---- Life ----------------------------------------------------------------------

void UIController::Awake() {
    // The latest controller to wake takes over uicon. The function given to the hub reads uicon on
    // each call and captures nothing, so it answers false after this scene has gone and follows
    // the next controller without being installed again.
    uicon = this;
    // The store asks whether this is a test build (no ads then); the answer
    // lives here, so hand the store a way to read it while this scene lives.
    if (ProgressHub* hub = world().GetSubsystem<ProgressHub>(); hub && !hub->testMode)
        hub->testMode = [] { return UIController::uicon && UIController::uicon->testMode; };
}

void UIController::Start() {
    engine::log::Info("UIController Start");
    // testMode is looked at once here; turning it on later does not wire up the buttons.
    if (testMode) {
        if (btnHideUI) {
            btnHideUI->SetActive(true);
            if (auto* button = btnHideUI->GetComponent<engine::ui::Button>())
                button->onClick.AddListener([this] { ToggleHideUI(); });
        }
        if (toggleBG) {
            toggleBG->SetActive(true);
            if (auto* button = toggleBG->GetComponent<engine::ui::Button>())
                button->onClick.AddListener([this] { ToggleBackground(); });
        }
    }
    HideUI = false;
    firstOpen = true;
    SwitchMenu(Popup::GamePlay);
    CheckHintCount();

    // Chapter mode ends Start here: the announcement below is for ordinary levels.
    MapController* level = ui_support::Level(mapCon);
    if (level && level->isChapterMode) return;

    // Announce the first chapter that opened while the player was away.
    PrefManager* pref = Store();
    if (!pref) return;
    const int current = pref->CurrentLevel();
    for (int i = 0; i < static_cast<int>(pref->curProcChapter.size()); ++i) {
        // The requirement must be strictly below the current level: with a requirement of 10,
        // level 10 is too early and level 11 passes. A missing entry falls back to the current
        // level itself, which is not below itself, so that chapter is skipped.
        const bool passed = ui_support::At(pref->chapterReq, i, current) < current;
        // 0 marks a chapter not yet unlocked; a missing entry counts as 1 and is passed over.
        // Nothing is announced before level 3.
        if (passed && ui_support::At(pref->chapterUnlocked, i, 1) == 0 && !isShow && current >= 3) {
            pausing = true;
            // Cleared before SwitchPopup, so the popup's Show already sees the new value.
            // Returning after this chapter leaves any others for a later Start.
            SetNotiLevel(false);
            SwitchPopup(Popup::NotiChap);
            ShowChapter(i);
            return;
        }
    }
}

void UIController::OnDestroy() {
    // A newer controller may have taken uicon before this one is destroyed, and clearing it
    // without the test would wipe out the newer one's entry.
    if (uicon == this) uicon = nullptr;
}
