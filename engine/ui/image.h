#pragma once
// A picture or a plain colour filling its rectangle: a sprite stretched to
// the rectangle and tinted by the colour, or, without a sprite, the colour
// alone. A Filled image shows only part of itself, for bars and timers:
//
//   Horizontal  from the left (fillOrigin 0) or the right (1)
//   Vertical    from the bottom (0) or the top (1)
//   Radial360   a sweep around the centre starting at the bottom (0),
//               right (1), top (2) or left (3), clockwise or not
//
// fillAmount 0 shows nothing and 1 the whole image.
#include <cstdint>
#include <string>

#include "engine/render/sprite_handle.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class ImageType : uint8_t { Simple, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // A path under the content root; "" for a plain colour.
    const std::string& SpritePath() const { return sprite.Path(); }
    void SetSprite(std::string path) { sprite.SetPath(std::move(path)); }
    const Sprite* GetSprite() const { return sprite.Get(*this); }

    void OnEnable() override;
    void DrawUi(FrameBuilder& frame, const UiDrawContext& context) override;

  private:
    void DrawRadial(FrameBuilder& frame, const UiDrawContext& context, uint32_t texture, float amount);
    SpriteHandle sprite;
};

}  // namespace engine::ui
