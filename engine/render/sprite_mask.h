#pragma once
// A mask: where its sprite's alpha reaches the cutoff, sprites visible inside
// masks show and sprites visible outside masks are hidden. Strokes lay
// thousands of these (pooled and reused), so a mask costs one quad in a
// single batched stencil draw; it follows its object's transform and active
// state from one frame to the next.
#include <string>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/sprite_handle.h"

namespace engine {

class Renderer;

class SpriteMask : public Component {
  public:
    // Texels with less alpha than this do not mask (the soft rim of a brush).
    // The field is for templates, which set it before the mask shows; at run
    // time use SetAlphaCutoff, which the renderer hears of.
    float alphaCutoff = 0.2f;
    void SetAlphaCutoff(float value);

    const std::string& SpritePath() const { return sprite.Path(); }
    void SetSprite(std::string path);
    const Sprite* GetSprite() const { return sprite.Get(*this); }
    Bounds2 Bounds() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    friend class StencilCache;
    SpriteHandle sprite;
    int slot = -1;
    Renderer* registeredWith = nullptr;  // while enabled
};

}  // namespace engine
