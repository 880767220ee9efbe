#pragma once
// The main menu panel: the current level and the play button.
#include "engine/core/ref.h"
#include "ui/control_ui.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
class MapController;
class UIController;

class MainPopup : public ControlUI {
  public:
    engine::Ref<UIController> uicon;
    engine::Ref<engine::ui::Button> start;
    engine::Ref<engine::ui::Button> create;
    engine::Ref<engine::ui::Text> levelCurrent;
    engine::Ref<MapController> map;

    void Show(bool value) override;
    void StartGame();

    void Start() override;
};
