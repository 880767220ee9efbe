#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/frame_builder.h"
#include "engine/render/sprite.h"

namespace engine {

void SpriteRenderer::OnEnable() {
    // Reading the sprite now puts a bad path in the log when the object
    // appears, not at some later first draw.
    GetSprite();
    Drawable::OnEnable();
}

Bounds2 SpriteRenderer::Bounds() const { return SpriteBounds(GetSprite(), transform()); }

Vec2 SpriteRenderer::DrawnSize() const {
    const Sprite* s = GetSprite();
    if (!s) return {};
    Vec3 scale = transform().LossyScale();
    Vec2 size = s->WorldSize();
    return {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
}

void SpriteRenderer::Draw(FrameBuilder& frame) {
    if (const Sprite* s = GetSprite())
        frame.AddSprite(*s, transform().LocalToWorld(), color, flipX, flipY, maskInteraction);
}

}  // namespace engine
