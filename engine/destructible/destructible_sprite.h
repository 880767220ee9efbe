#pragma once
// A sprite that can be cut. It keeps the sprite's alpha as a bitmap at a set
// resolution, in the sprite's local space, and draws from its own pixels: a
// cut clears pixels at once and the texture uploads only the rectangle that
// changed. The outlines, the split into pieces and the colliders follow at
// the end of the frame (see DestructibleSystem), however many cuts it took.
//
// Templates set `sprite` (or leave it empty to take over the SpriteRenderer
// on the same object); code may hand pixels over with SetPixels or SetAlpha.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/tintable.h"
#include "engine/destructible/alpha_bitmap.h"
#include "engine/destructible/sprite_shape.h"
#include "engine/destructible/stamp_mask.h"
#include "engine/render/bounds.h"
#include "engine/render/drawable.h"
#include "engine/render/dynamic_image.h"
#include "engine/render/image.h"

namespace engine {

class Collider2D;
class DestructibleCollider;
class DestructibleSystem;
class Fixture;

class DestructibleSprite final : public Drawable, public Tintable {
  public:
    // A path under the content root; empty: the SpriteRenderer on this object.
    std::string sprite;
    // Bitmap pixels a world unit (100 is the reference screen's density).
    float pixelsPerUnit = 100;
    // Pixels at or above this alpha (1-255) are solid.
    int alphaThreshold = 128;
    // How far (pixels) a traced outline may move when it is simplified.
    float simplifyTolerance = 1;
    Color color = Color::White();

    // Replaces the pixels: premultiplied RGBA with rows from the top (as
    // rasterised sprites are), `resolution` pixels a unit, the bitmap's
    // bottom-left corner at `origin` in local space.
    void SetPixels(Image pixels, float resolution, Vec2 origin);
    // The same from an alpha bitmap (rows from the bottom), drawn white.
    void SetAlpha(const AlphaBitmap& alpha, float resolution, Vec2 origin);

    // Reads the sprite if that has not happened yet; false when there is
    // nothing to show (the reason is logged once).
    bool EnsureLoaded();
    bool Loaded() const { return loaded; }
    const AlphaBitmap& Alpha() const { return shape.Bitmap(); }
    // The geometry, traced in full the first time it is asked for.
    const SpriteShape& Shape();
    float Resolution() const { return resolution; }
    Vec2 Origin() const { return origin; }
    Affine2 PixelToLocal() const;
    Affine2 PixelToWorld() const;
    // The bitmap's rectangle in the world.
    Bounds2 WorldBounds() const;
    bool IsOpaqueAt(Vec2 worldPoint) const;
    // Solid area in square local units (the pixels' own, before any scale).
    double SolidArea();
    const DynamicImage& Texture() const { return image; }

    // Cuts a hole; true when a pixel changed. The shape follows at the next
    // flush of the DestructibleSystem.
    bool Cut(const StampMask& mask);
    bool CutCircle(Vec2 worldCentre, float worldRadius);
    bool CutImage(const AlphaBitmap& shapeAlpha, const Affine2& shapeToWorld);
    bool HasPendingChanges() const { return pendingCut || !shape.Traced(); }

    // Brings the geometry up to date now: outlines, pieces (with a
    // splitter), colliders and fixtures. The system calls it; calling it
    // again without changes does nothing.
    void ApplyChanges();
    // Throws the traced geometry away and does everything again from the
    // pixels, pieces and colliders included. Cuts never need it; it is what
    // they are measured against.
    void RebuildFromScratch();
    // Times the outlines were traced again (in full or in part).
    uint64_t RebuildCount() const { return rebuilds; }

    // Kit colliders built from this sprite: on its object or below it.
    std::vector<DestructibleCollider*> Colliders() const;
    // Active fixtures that belong to this sprite (none of another sprite below).
    std::vector<Fixture*> Fixtures() const;
    // Whether a fixture holds this piece in place.
    bool Pinned() const { return pinned; }

    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Draw(FrameBuilder& frame) override;

  private:
    friend class DestructibleSplitter;
    friend class DestructibleSystem;
    friend class Fixture;

    bool Load();
    bool ValidSettings();
    void Adopt(SpriteShape newShape, Image pixels, float resolution, Vec2 origin);
    void MarkPending();
    // After the outlines were traced again: split, colliders, fixtures.
    // From scratch, the colliders are made anew too; otherwise they remake
    // only the pieces that changed.
    void FinishRebuild(bool split, Vec2 before, bool fromScratch = false);
    void RebuildColliders();
    // Detaches fixtures whose pins were cut away; pins or frees the body.
    void ApplyFixtures();
    // Clears image pixels whose alpha is now 0 within a box.
    void SyncImage(const PixelBox& box);

    SpriteShape shape;
    DynamicImage image;
    float resolution = 100;
    Vec2 origin;
    bool loaded = false;
    bool loadFailed = false;
    bool pendingCut = false;
    bool pinned = false;
    bool queued = false;  // in the system's pending list
    uint64_t rebuilds = 0;
    DestructibleSystem* system = nullptr;
};

// The destructible sprite a collider belongs to: its own object's, or the
// nearest ancestor's; null when there is none.
DestructibleSprite* DestructibleSpriteOf(const Collider2D& collider);

}  // namespace engine
