#pragma once
// What one frame draws, gathered before any GL call: every quad and triangle
// lands in one vertex array and one index array, cut into batches wherever the
// texture or the mask state changes. Drawables add themselves here; the
// renderer uploads the arrays once and issues one draw call a batch. The
// arrays keep their storage from frame to frame.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"
#include "engine/render/draw_batch.h"
#include "engine/render/dynamic_image.h"
#include "engine/render/mask_interaction.h"
#include "engine/render/picture.h"

namespace engine {

struct Sprite;
class PictureCache;
class TextureCache;

// One mask as the stencil pass draws it.
struct MaskQuad {
    uint32_t texture = 0;
    uint8_t cutoff = 0;
    Vec2 corners[4];
    bool operator==(const MaskQuad& o) const {
        return texture == o.texture && cutoff == o.cutoff && std::equal(corners, corners + 4, o.corners);
    }
};

// Premultiplied 8-bit colour, as the sprite program blends it.
void PackColor(Color c, Vertex& v);
// 0..1 to 0..255, rounded; out-of-range and NaN values clamp (NaN to 0).
uint8_t UnitByte(float v);
// Longest side, in screen pixels, of a sprite drawn through a transform: the
// size its texture must be made for.
float SpriteScreenSide(const Sprite& sprite, const Affine2& localToWorld, float pixelsPerUnit);

class FrameBuilder {
  public:
    // Starts a frame seen through `view` (world units) at `pixelsPerUnit`.
    // Without `pictures`, pictures are drawn directly.
    void Begin(const Bounds2& view, float pixelsPerUnit, uint64_t frame, TextureCache& textures,
               PictureCache* pictures = nullptr);

    // Switches to the overlay pass: from here on positions are output
    // pixels (origin bottom left, y up), one pixel a unit, culled against
    // the output. Everything added after this draws over the world.
    void BeginOverlay(Vec2 outputSize);

    const Bounds2& View() const { return view; }
    float PixelsPerUnit() const { return pixelsPerUnit; }

    // A sprite's quad, textured at the size it covers on screen.
    void AddSprite(const Sprite& sprite, const Affine2& localToWorld, Color color, bool flipX, bool flipY,
                   MaskInteraction interaction);
    // A quad with a texture already chosen (0: plain colour).
    void AddQuad(uint32_t texture, const Vec2 corners[4], const Vec2 uvs[4], Color color,
                 MaskInteraction interaction = MaskInteraction::None);
    // The texture of a changing image, its changes uploaded (0 when empty or
    // when nothing can be drawn).
    uint32_t TextureFor(DynamicImage& image);
    // Room for `vertexCount` vertices joined by `indices` (relative to the
    // first of them), to be filled by the caller; untextured.
    Vertex* AddTriangles(size_t vertexCount, std::span<const uint32_t> indices);
    // The same with a texture (0: plain colour); the caller sets the UVs too.
    Vertex* AddTriangles(uint32_t texture, size_t vertexCount, std::span<const uint32_t> indices);
    // The texture for a sprite at this on-screen size (0 when it cannot be drawn).
    uint32_t TextureFor(const Sprite& sprite, float screenPixels);

    // Everything added from here to EndPicture is shown from `picture`'s
    // texture (see Picture): one quad, the content drawn into the texture
    // again only when it changed. Overlay pass only; pictures do not nest (a
    // second Begin before the End is ignored). Content that takes part in
    // masks is drawn directly.
    void BeginPicture(Picture& picture);
    void EndPicture();
    // Pictures whose content must be drawn into their textures before this
    // frame's batches are drawn.
    std::span<Picture::State* const> StalePictures() const { return stalePictures; }
    size_t PicturesShown() const { return picturesShown; }

    // Emits the masks the stencil needs this frame: `clipped` ones for a
    // redrawn box, `whole` ones everywhere. Each group is sorted by texture
    // (the order masks write the stencil in makes no difference). The
    // renderer calls it once, before the colour items.
    void FinishMasks(std::span<const MaskQuad> clipped, std::span<const MaskQuad> whole);

    std::span<const Vertex> Vertices() const { return vertices; }
    std::span<const uint32_t> Indices() const { return indices; }
    std::span<const DrawBatch> Batches() const { return batches; }
    // Masks this frame drew into the stencil.
    size_t MasksDrawn() const { return masksDrawn; }
    size_t CulledCount() const { return culled; }

  private:
    void Batch(uint32_t texture, bool mask, bool clipped, MaskInteraction interaction, size_t addIndices);
    void EmitMasks(std::span<const MaskQuad> masks, bool clipped);
    void PushQuad(const Vec2 corners[4], const Vec2 uvs[4], const Vertex& colour);
    bool OffScreen(const Vec2 corners[4]) const;
    // Whether the geometry since the picture began is what `p` holds.
    bool SameAsPicture(const Picture::State& p) const;
    void KeepInPicture(Picture::State& p);
    float ScreenSide(const Sprite& sprite, const Affine2& localToWorld) const {
        return SpriteScreenSide(sprite, localToWorld, pixelsPerUnit);
    }

    Bounds2 view;
    float pixelsPerUnit = 1;
    uint64_t frame = 0;
    bool overlay = false;
    TextureCache* textures = nullptr;
    PictureCache* pictures = nullptr;
    uint32_t white = 0;
    // The picture being added to, and where its geometry starts.
    Picture* picture = nullptr;
    size_t pictureVertex = 0, pictureIndex = 0, pictureBatch = 0;
    bool pictureChanged = false;  // a label under it uploaded new pixels
    bool freshBatch = false;      // the next item starts a batch of its own
    std::vector<Picture::State*> stalePictures;
    size_t picturesShown = 0;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawBatch> batches;
    std::vector<uint32_t> maskOrder;
    size_t masksDrawn = 0;
    size_t culled = 0;
};

}  // namespace engine
