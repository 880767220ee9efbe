/*
 * Tells the ComponentRegistry which render components exist and how to reach their data by name.
 * Plain members are bound directly as fields, and values behind accessors are bound as properties
 * with a getter and a setter. The small templates at the top adapt the sprite accessors of three
 * classes to AssetPath, so those classes themselves deal in plain strings.
 */
#include "engine/render/render_registry.h"

#include "engine/core/asset_path.h"
#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

// Sprites are AssetPath fields so templates check the file exists when they load.
template <class T>
AssetPath SpriteOf(const T& c) {
    return AssetPath{c.SpritePath()};
}
template <class T>
void SetSpriteOf(T& c, AssetPath path) {
    // The path came in by value, so moving out of it leaves the caller's own value alone.
    c.SetSprite(std::move(path.path));
}

// One getter serves sprites, shapes and particles, since it takes the base they share.
std::string LayerOf(const Drawable& d) { return d.SortingLayer(); }

}  // namespace

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.RegisterEnum<MaskInteraction>({{"None", MaskInteraction::None},
                                            {"VisibleInsideMask", MaskInteraction::VisibleInsideMask},
                                            {"VisibleOutsideMask", MaskInteraction::VisibleOutsideMask}});

    // The strings are what templates spell. Changing one breaks the templates that use it, while a
    // C++ member can be renamed as long as its pointer here follows.
    registry.Register<Camera>("Camera")
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor);

    registry.Register<SpriteRenderer>("SpriteRenderer")
        .Property("sprite", &SpriteOf<SpriteRenderer>, &SetSpriteOf<SpriteRenderer>)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Property("sortingLayer", &LayerOf, &SpriteRenderer::SetSortingLayer)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("maskInteraction", &SpriteRenderer::maskInteraction);

    // The renderer adds masks to the frame before it sorts the drawables, so a mask has no sorting
    // layer or order to set.
    registry.Register<SpriteMask>("SpriteMask")
        .Property("sprite", &SpriteOf<SpriteMask>, &SetSpriteOf<SpriteMask>)
        .Field("alphaCutoff", &SpriteMask::alphaCutoff);

    registry.Register<ShapeRenderer>("ShapeRenderer")
        .Property("polygons", &ShapeRenderer::PolygonPoints, &ShapeRenderer::SetPolygonPoints)
        .Property("colors", &ShapeRenderer::PolygonColors, &ShapeRenderer::SetPolygonColors)
        .Field("color", &ShapeRenderer::color)
        .Property("sortingLayer", &LayerOf, &ShapeRenderer::SetSortingLayer)
        .Field("sortingOrder", &ShapeRenderer::sortingOrder);

    // Running state, such as the live particles, has no entry; of these fields only playOnEnable
    // makes an emitter start. No value is checked here: the emitter itself copes with a negative
    // maxParticles or a lifetime of zero.
    registry.Register<ParticleEmitter>("ParticleEmitter")
        .Property("sprite", &SpriteOf<ParticleEmitter>, &SetSpriteOf<ParticleEmitter>)
        .Field("rate", &ParticleEmitter::rate)
        .Field("burstCount", &ParticleEmitter::burstCount)
        .Field("duration", &ParticleEmitter::duration)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Field("speedMin", &ParticleEmitter::speedMin)
        .Field("speedMax", &ParticleEmitter::speedMax)
        .Field("direction", &ParticleEmitter::direction)
        .Field("spread", &ParticleEmitter::spread)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("endSize", &ParticleEmitter::endSize)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("playOnEnable", &ParticleEmitter::playOnEnable)
        .Property("sortingLayer", &LayerOf, &ParticleEmitter::SetSortingLayer)
        .Field("sortingOrder", &ParticleEmitter::sortingOrder);
}

}  // namespace engine
