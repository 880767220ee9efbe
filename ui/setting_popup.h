#pragma once
// The settings popup: sound, music and vibration switches, support links,
// the way home and, in test builds, pick-level. It slides up into place.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "ui/control_ui.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
}  // namespace engine::ui
class UIController;

class SettingPopup : public ControlUI {
  public:
    engine::Ref<UIController> uicon;
    engine::Ref<engine::ui::Image> Sound, Music, Vibrate;
    std::vector<engine::Ref<engine::ui::Button>> supBtn;
    engine::Ref<engine::ui::RectTransform> Pop;
    bool show = false;
    engine::Ref<engine::ui::Button> closeSetting;
    engine::Ref<engine::GameObject> pickLevel;

    void Show(bool value) override;
    void CloseSetting();
    void ToggleBtn(int state);
    void OpenLanguage();
    void OpenMainMenu();
    void CheckState(int n);

    void Start() override;

  private:
    static constexpr float kHiddenOffset = 444;
    static constexpr int kSlideSteps = 15;
    engine::Sequence SlideIn(float duration);
    void SetPopOffset(float y);
    engine::SequenceHandle slide{};
};
