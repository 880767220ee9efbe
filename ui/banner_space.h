#pragma once
// The game's bottom rows sit above the band the bottom banner takes. When
// the build sells no ads no banner ever comes, so the row moves down into
// the band and the screen is the game's alone.
#include "engine/core/component.h"

class BannerSpace : public engine::Component {
  public:
    // Set by the scene: how far the row moves down without banners
    // (reference pixels).
    float giveBack = 0;

    void Start() override;
};
