/*
 * Keeps the flags that pointer events set and turns them, with interactable, into one tint on the
 * target graphic. The state changes here end in RefreshLook, except disabling, which resets the
 * tint to white.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

void Selectable::SetInteractable(bool value) {
    interactable = value;
    RefreshLook();
}

bool Selectable::IsInteractable() const { return interactable && Attached() && IsActiveAndEnabled(); }

void Selectable::OnPointerDown(const PointerEventData&) {
    held = true;
    inside = true;
    RefreshLook();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    held = false;
    RefreshLook();
}

void Selectable::OnPointerInside(bool value) {
    inside = value;
    RefreshLook();
}

void Selectable::Awake() {
    // A target assigned before Awake is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { RefreshLook(); }

void Selectable::OnDisable() {
    // Forgets the press, so the widget does not look pressed when enabled again.
    held = inside = false;
    if (Graphic* g = targetGraphic.Get()) g->SetStateTint(Color::White());
}

void Selectable::RefreshLook() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // Tested first, so losing interactability during a press shows the disabled colour.
    if (!interactable)
        g->SetStateTint(disabledColor);
    else if (held && inside)
        g->SetStateTint(pressedColor);
    else
        g->SetStateTint(normalColor);
}

}  // namespace engine::ui
