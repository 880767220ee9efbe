#pragma once
// A rectangle centred on the collider's offset.
#include "engine/physics/collider_2d.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
  public:
    Vec2 size{1, 1};

    void SetSize(Vec2 value);

  protected:
    void CreateShapes(const Affine2& toBody) override;
};

}  // namespace engine
