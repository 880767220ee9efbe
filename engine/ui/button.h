#pragma once
// A button: a tap (press and release over it) runs onClick's listeners, in
// the order they were added, when it is interactable.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button : public Selectable {
  public:
    UiEvent<> onClick;

    void Tap() override { Press(); }
    void OnPointerClick(const PointerEventData&) override { Press(); }

  private:
    void Press();
};

}  // namespace engine::ui
