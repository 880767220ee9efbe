#pragma once
// The popup that closes a won level: names the level just won and moves on.
#include "engine/core/ref.h"
#include "ui/control_ui.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
class MapController;
class UIController;

class WinPop : public ControlUI {
  public:
    engine::Ref<UIController> uicon;
    engine::Ref<MapController> mapCon;
    engine::Ref<engine::ui::Text> level;
    engine::Ref<engine::ui::Text> complete;
    engine::Ref<engine::ui::Button> nextLevel;

    void Show(bool value) override;
    void NextLevel();

    void Start() override;
};
