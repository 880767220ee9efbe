#pragma once
// The language list panel. The language follows the device, so nothing
// fills or opens it; it is kept for scenes that lay one out.
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "ui/control_ui.h"

namespace engine::ui {
class Image;
}
class PrefManager;
class UIController;

class LanguagePopup : public ControlUI {
  public:
    engine::Ref<engine::GameObject> popup;
    engine::Ref<PrefManager> pref;
    engine::Ref<UIController> uicon;
    std::vector<engine::Ref<engine::ui::Image>> LanguageCheck;
    std::vector<engine::AssetPath> status;
    int oldLang = 0;
};
