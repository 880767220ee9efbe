/*
 * Cuts one hole, a circle or an image's alpha, at a world point into the sprites of the chosen
 * layers. Stamp works out the hole's world bounds, passes over sprites those bounds miss, and
 * counts the cuts that report a change. Image alpha is read at the first stamp that needs it and
 * kept with its success or failure until the path changes, unless SetImage has supplied one.
 */
#include "engine/destructible/repeat_stamp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_sprite.h"
#include "engine/destructible/destructible_system.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_raster.h"

namespace engine {

// From here on `image` is ignored, since LoadImage tests imageGiven first. An empty bitmap makes
// image stamps return 0.
void RepeatStamp::SetImage(AlphaBitmap alpha) {
    imageAlpha = std::move(alpha);
    imageGiven = true;
    imageFailed = false;
}

bool RepeatStamp::LoadImage() {
    if (imageGiven) return !imageAlpha.Empty();
    if (image == loadedPath) return !imageFailed && !imageAlpha.Empty();
    loadedPath = image;
    // Marked failed up front, so every early return below leaves the failure recorded and later
    // stamps with this path neither retry nor log again.
    imageFailed = true;
    imageAlpha = {};
    if (image.empty()) {
        log::Error("{}: field 'image' is empty, but the shape is Image", DescribeForLog());
        return false;
    }
    Renderer* renderer = world().GetSubsystem<Renderer>();
    auto source = renderer ? renderer->Sprites().Get(image) : nullptr;
    if (!source || !source->valid) {
        log::Error("{}: field 'image': cannot read '{}'", DescribeForLog(), image);
        return false;
    }
    Image pixels;
    std::string error;
    const int side =
        std::max(1, static_cast<int>(std::lround(std::max(source->pixelSize.x, source->pixelSize.y))));
    if (!RasteriseSprite(*source, side, pixels, error)) {
        log::Error("{}: field 'image': cannot draw '{}': {}", DescribeForLog(), image, error);
        return false;
    }
    imageAlpha = AlphaBitmap(pixels.width, pixels.height);
    // Rows are flipped: in a raster 4 high, row 0 goes to bitmap row 3. Only the fourth byte of
    // each pixel, its alpha, is kept.
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            imageAlpha.Set(x, pixels.height - 1 - y,
                           pixels.rgba[(static_cast<size_t>(y) * static_cast<size_t>(pixels.width) +
                                        static_cast<size_t>(x)) *
                                           4 +
                                       3]);
    imageFailed = false;
    return true;
}

int RepeatStamp::Stamp(Vec2 worldPoint) {
    auto* system = world().GetSubsystem<DestructibleSystem>();
    if (!system || !std::isfinite(worldPoint.x) || !std::isfinite(worldPoint.y)) return 0;
    Bounds2 reach;
    Affine2 shapeToWorld;
    if (shape == StampShape::Circle) {
        // Written as a negation so that NaN is turned away too.
        if (!(radius > 0) || !std::isfinite(radius)) return 0;
        reach = {worldPoint - Vec2{radius, radius}, worldPoint + Vec2{radius, radius}};
    } else {
        if (!LoadImage()) return 0;
        // The unit square is centred on the origin before scaling and turning, so (0.5, 0.5) lands
        // on worldPoint. With size 0.6 and angle 0, corner (0, 0) lands 0.3 lower on both axes.
        shapeToWorld = Affine2::Trs(worldPoint, angle, size) * Affine2{1, 0, 0, 1, -0.5f, -0.5f};
        const Vec2 corners[4] = {shapeToWorld.Apply({0, 0}), shapeToWorld.Apply({1, 0}),
                                 shapeToWorld.Apply({1, 1}), shapeToWorld.Apply({0, 1})};
        reach = Bounds2::Around(corners);
    }
    int changed = 0;
    // Cutting does not add sprites (pieces appear at the flush), but a copy
    // costs little and keeps that so.
    const std::vector<DestructibleSprite*> targets = system->Sprites();
    for (DestructibleSprite* s : targets) {
        const int layer = s->gameObject().Layer();
        // The range test comes first because shifting a 32-bit value by a negative count or by 32
        // and more is undefined.
        if (layer < 0 || layer > 31 || (layers & (1u << layer)) == 0) continue;
        if (!s->IsActiveAndEnabled() || !s->EnsureLoaded() || !s->WorldBounds().Overlaps(reach)) continue;
        const bool cut = shape == StampShape::Circle ? s->CutCircle(worldPoint, radius)
                                                     : s->CutImage(imageAlpha, shapeToWorld);
        if (cut) ++changed;
    }
    return changed;
}

}  // namespace engine
