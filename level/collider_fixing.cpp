#include "level/collider_fixing.h"

void ColliderFixing::Start() {
    if (!box || !parent) return;
    const engine::Sprite* sprite = parent->GetSprite();
    if (!sprite) return;
    // The sprite's own size, before any scale: the box lives in the same
    // local space and the object's scale applies to both alike.
    engine::Vec2 size = sprite->WorldSize();
    box->SetSize({size.x * 1.01f, size.y * 1.01f});
}
