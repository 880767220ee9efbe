#pragma once
// The render components by the names templates use, with their fields.
namespace engine {

class ComponentRegistry;

// Camera, SpriteRenderer, SpriteMask, ShapeRenderer, ParticleEmitter and the
// MaskInteraction names "None", "VisibleInsideMask", "VisibleOutsideMask".
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
