/*
 * Each change stores the state, matches the graphic to it and then notifies, so listeners see both
 * up to date; enabling refreshes the graphic without an event.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace engine::ui {

void Toggle::Flip() {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Set(bool value, bool notify) {
    bool changed = value != isOn;
    isOn = value;
    ShowGraphic();
    if (notify && changed && Attached()) onValueChanged.Invoke(*this, "onValueChanged", isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace engine::ui
