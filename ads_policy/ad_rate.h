#pragma once
// A row of star images that shows a fractional rating: each star is filled
// as far as the rating reaches into it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
}

class AdRate : public engine::Component {
  public:
    // Left to right.
    std::vector<engine::Ref<engine::ui::Image>> star;

    void SetRate(float rate);
    // The fill of star i (from 0) for a rating.
    static float FillOf(float rate, int i);
};
