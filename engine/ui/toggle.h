#pragma once
// An on/off switch: a tap flips it when interactable, and `graphic` (the
// check mark) is shown exactly while it is on. Listeners hear of every
// change (not of sets to the same state).
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Graphic;

class Toggle : public Selectable {
  public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    void Tap() override { Flip(); }
    void OnPointerClick(const PointerEventData&) override { Flip(); }
    void OnEnable() override;

  private:
    void Flip();
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool isOn = true;
};

}  // namespace engine::ui
