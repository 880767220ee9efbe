#pragma once
// Base of what a canvas draws: images and texts. Graphics draw in the
// order of the hierarchy, each on top of everything before it, and the
// topmost raycast target under the pointer is what a tap lands on.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/tintable.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class FrameBuilder;
}

namespace engine::ui {

// Where a graphic is drawn this frame.
struct UiDrawContext {
    Affine2 toScreen;       // the element's space to output pixels (origin bottom left)
    Rect rect;              // the element's rectangle in its own space
    float scaleFactor = 1;  // the canvas's output pixels per canvas unit
};

class Graphic : public Component, public Tintable {
  public:
    Color color = Color::White();
    // Whether taps hit it. A transparent graphic that is a target still
    // catches taps (an invisible blocker); a label that is not lets them
    // through to what is under it.
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }

    // The look of the widget it belongs to (pressed, disabled), multiplied
    // into the colour it is drawn with; white when it belongs to none.
    Color StateTint() const { return stateTint; }
    void SetStateTint(Color tint) { stateTint = tint; }
    Color DrawnColor() const {
        return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
    }

    virtual void DrawUi(FrameBuilder& frame, const UiDrawContext& context) = 0;

  private:
    Color stateTint = Color::White();
};

}  // namespace engine::ui
