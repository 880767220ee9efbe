#pragma once
// A round outline around the Text on the same object, effectDistance canvas
// units thick. Switching the component off hides the outline.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class Outline : public Component {
  public:
    Color effectColor = Color::Black();
    float effectDistance = 2;
};

}  // namespace engine::ui
