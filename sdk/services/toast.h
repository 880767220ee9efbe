#pragma once
// Short messages for the player: a label the game draws itself, or the
// system's own toast on a phone. Callers reach the live component through
// Toast::instance; the toast checks no setting, callers do.
//
// The look of a toast lives in the scene: `toastTemplate` is an inactive
// object (a canvas with a panel and a text label under it) that every
// ShowToastUI copies under `parent`, with the component registry the world's
// templates were read with.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class ComponentRegistry;
}

namespace Vexlor::Scripts {

class Toast : public engine::Component {
  public:
    // The live toast, the last one created; empty once it is gone.
    static inline engine::Ref<Toast> instance;

    // Set by the scene: where toasts are created (empty: at the scene's root).
    engine::Ref<engine::GameObject> parent;

    // Set by the scene: the inactive object every toast is a copy of.
    engine::Ref<engine::GameObject> toastTemplate;

    // Shows `message` for `time` seconds in a fresh copy of the template.
    // Every toast keeps its own timer, so several may be on screen at once.
    void ShowToastUI(const std::string& message, float time);
    // The system toast, short duration.
    static void ShowToastNativeAndroid(const std::string& message);

    void Awake() override;
};

}  // namespace Vexlor::Scripts
