#pragma once
// Base of the widgets that take taps: buttons, sliders, toggles, input
// fields. The UI input module sends them the pointer's press, moves and
// release; a tap that lands on a graphic goes to the nearest widget at or
// above that graphic's object.
//
// Look: the target graphic (the Graphic on the same object unless set) is
// tinted pressedColor while the pointer is held down on the widget and
// over it, and disabledColor while it is not interactable; normalColor
// otherwise. The tint multiplies the graphic's own colour, so colour
// tweens and the pressed look do not fight.
//
// A widget that is not interactable still takes the taps that land on it
// (it is in front) and does nothing with them, so it does not let taps
// through to what is behind it. An inactive or disabled one is not there.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine::ui {

class Graphic;

struct PointerEventData {
    Vec2 position;  // output pixels, origin bottom left
};

class Selectable : public Component {
  public:
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Interactable, active and enabled: it would act on a tap now.
    bool IsInteractable() const;
    // Held down with the pointer over it.
    bool IsPressed() const { return held && inside && IsInteractable(); }

    // What a tap would do, for scripts and tests (nothing unless interactable).
    virtual void Tap() {}

    // From the UI input module.
    virtual void OnPointerDown(const PointerEventData& data);
    virtual void OnPointerUp(const PointerEventData& data);
    // While held: whether the pointer is over the widget.
    virtual void OnPointerInside(bool inside);
    virtual void OnDrag(const PointerEventData&) {}
    // Released over the widget it was pressed on.
    virtual void OnPointerClick(const PointerEventData&) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    void RefreshLook();

  private:
    bool interactable = true;
    bool held = false;
    bool inside = false;
};

}  // namespace engine::ui
