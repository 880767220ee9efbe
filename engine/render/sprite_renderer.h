#pragma once
// Draws a sprite at its object's transform: tinted by `color`, mirrored by
// the flips, and (for a drawn map) masked by the masks on screen.
#include <string>

#include "engine/core/math.h"
#include "engine/core/tintable.h"
#include "engine/render/bounds.h"
#include "engine/render/drawable.h"
#include "engine/render/mask_interaction.h"
#include "engine/render/sprite_handle.h"

namespace engine {

class SpriteRenderer : public Drawable, public Tintable {
  public:
    Color color = Color::White();  // multiplies the sprite's own colours
    bool flipX = false;
    bool flipY = false;
    MaskInteraction maskInteraction = MaskInteraction::None;

    // A path under the content root, e.g. "maps/0001/drawing.svg"; "" for none.
    const std::string& SpritePath() const { return sprite.Path(); }
    void SetSprite(std::string path) { sprite.SetPath(std::move(path)); }
    // Null until there is a renderer to read it, or when the file is bad.
    const Sprite* GetSprite() const { return sprite.Get(*this); }

    // World-space box around the drawn quad, rotation and scale included; a
    // zero box at the object's position when there is no sprite.
    Bounds2 Bounds() const;
    // The sprite's size times the object's lossy scale, in world units.
    Vec2 DrawnSize() const;

    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }

    void OnEnable() override;
    void Draw(FrameBuilder& frame) override;

  private:
    SpriteHandle sprite;
};

}  // namespace engine
