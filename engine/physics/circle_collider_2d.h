#pragma once
// A circle centred on the collider's offset. A scaled object keeps it round,
// sized by the larger of its two scales.
#include "engine/physics/collider_2d.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
  public:
    float radius = 0.5f;

    void SetRadius(float value);

  protected:
    void CreateShapes(const Affine2& toBody) override;
};

}  // namespace engine
