/*
 * Tap and OnPointerClick share Press, so both obey the same interactable check.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke(*this, "onClick");
}

}  // namespace engine::ui
