#pragma once
// The reward of a chapter completed for the first time: either way out
// grants one free hint.
#include <vector>

#include "engine/core/ref.h"
#include "ui/control_ui.h"

namespace engine::ui {
class Button;
}
class MapController;
class UIController;

class RewardChapterPop : public ControlUI {
  public:
    engine::Ref<MapController> map;
    engine::Ref<UIController> uicon;
    engine::Ref<engine::GameObject> X2;
    engine::Ref<engine::ui::Button> rewardBtn, replayBtn, getBtn1, getBtn2;
    // Element 0 for normal chapters, element 1 (when there is one) for story chapters.
    std::vector<engine::Ref<engine::GameObject>> rewardPop;

    void Show(bool value) override;
    void CloseReward();
    void replay();
    void RewardX2();

    void Start() override;

  private:
    void TakeReward();
};
