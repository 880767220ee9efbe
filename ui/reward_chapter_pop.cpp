/*
 * Shows the panel for a finished chapter, in a normal or a story layout, and handles the ways out
 * of it. CloseReward goes on to the next level and replay restarts the current one; both first go
 * through TakeReward, which grants the hint.
 */
#include "ui/reward_chapter_pop.h"

#include <string>

#include "engine/anim/tween_runner.h"
#include "engine/ui/button.h"
#include "level/map_controller.h"
#include "progress/pref_manager.h"
#include "sdk/services/firebase_manager.h"
#include "ui/ui_controller.h"
#include "ui/ui_support.h"
#include "ui/win_pop.h"

void RewardChapterPop::Start() {
    if (rewardBtn) {
        rewardBtn->onClick.AddListener([this] { RewardX2(); });
        rewardBtn->gameObject().SetActive(ui_support::RewardX2Hint());
    }
    if (replayBtn) replayBtn->onClick.AddListener([this] { replay(); });
    if (getBtn1) getBtn1->onClick.AddListener([this] { CloseReward(); });
    if (getBtn2) getBtn2->onClick.AddListener([this] { CloseReward(); });
}

void RewardChapterPop::Show(bool value) {
    ControlUI::Show(value);
    if (!value) return;
    PrefManager* pref = ui_support::Store();
    const bool story = pref && pref->gamePlay() == GamePlay::Story;
    // Position in rewardPop decides the layout: 0 is normal, 1 is story. A short list gives null
    // for the missing panel, which is then skipped.
    engine::GameObject* normalPanel = !rewardPop.empty() ? rewardPop[0].Get() : nullptr;
    engine::GameObject* storyPanel = rewardPop.size() > 1 ? rewardPop[1].Get() : nullptr;
    if (normalPanel) normalPanel->SetActive(!story);
    if (storyPanel) storyPanel->SetActive(story);
    engine::GameObject* grows = story && storyPanel ? storyPanel : normalPanel;
    if (grows) {
        grows->transform().SetLocalScale({0, 0, 0});
        engine::TweenScale(*grows, {1, 1, 1}, 0.5f);
    }
}

// Adds one free hint per call, so 2 becomes 3, and then refreshes the counters to match. It should
// run once per exit from the panel.
void RewardChapterPop::TakeReward() {
    UIController* ui = ui_support::Ui(uicon);
    if (ui) ui->playing = false;
    ui_support::Click();
    if (ui) {
        ui->SetHint(ui->Hint() + 1);
        ui->CheckHintCount();
    }
}

void RewardChapterPop::CloseReward() {
    TakeReward();
    UIController* ui = ui_support::Ui(uicon);
    MapController* level = ui_support::Level(map);
    // curChapter counts from zero, so chapter 0 is reported as 1. The event is sent before the
    // null check and so does not depend on the UI controller.
    Vexlor::Scripts::FirebaseManager::TrackEvent("CLOSE_LEVEL_CHAPTER_" +
                                                 std::to_string((level ? level->curChapter : 0) + 1));
    if (!ui) return;
    ui->SwitchPopup(Popup::None);
    ui->NextLevel();
}

void RewardChapterPop::replay() {
    TakeReward();
    UIController* ui = ui_support::Ui(uicon);
    if (!ui) return;
    ui->SwitchPopup(Popup::None);
    // The win panel is closed separately, before the level restarts.
    if (ui->winPanel) ui->winPanel->Show(false);
    ui->ResetLevel(false);
}

void RewardChapterPop::RewardX2() { Vexlor::Scripts::FirebaseManager::TrackEvent("CLICK_BTN_REWARD_X2"); }
