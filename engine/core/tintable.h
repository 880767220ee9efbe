#pragma once
// Anything drawn with a colour (sprites, shapes, UI images and texts,
// skeletons). Animations and tweens change colours through this, without
// knowing what draws them.
#include "engine/core/math.h"

namespace engine {

class Tintable {
  public:
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;

  protected:
    ~Tintable() = default;
};

}  // namespace engine
