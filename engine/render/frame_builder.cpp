/*
 * Gathers quads, triangles and masks into shared vertex, index and batch arrays. Begin must run
 * first, as it sets the view, caches and white texture that the adding calls read; BeginOverlay
 * then switches units. An item goes through Batch before its indices are pushed, because a new
 * batch starts at the current end of the index array. A picture's geometry collects at the tail of
 * the same arrays, and EndPicture either leaves it there or replaces it with one textured quad.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/picture_cache.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

constexpr Vec2 kQuadUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

uint8_t UnitByte(float v) {
    // Negated because comparisons with NaN are false: `v <= 0` would let NaN through to lround.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

void PackColor(Color c, Vertex& v) {
    // Clamped before multiplying, so an alpha above 1 cannot brighten the colour. Red 1 at alpha
    // 0.5 packs as r = 128, a = 128.
    float a = std::clamp(c.a, 0.0f, 1.0f);
    v.r = UnitByte(c.r * a);
    v.g = UnitByte(c.g * a);
    v.b = UnitByte(c.b * a);
    v.a = UnitByte(a);
}

void FrameBuilder::Begin(const Bounds2& viewBounds, float ppu, uint64_t frameNumber, TextureCache& cache,
                         PictureCache* pictureCache) {
    view = viewBounds;
    pixelsPerUnit = ppu;
    frame = frameNumber;
    overlay = false;
    textures = &cache;
    pictures = pictureCache;
    white = cache.White();
    vertices.clear();
    indices.clear();
    batches.clear();
    masksDrawn = 0;
    culled = 0;
    // Drops a picture left open by the last frame; its start offsets mean nothing once the arrays
    // are cleared.
    picture = nullptr;
    freshBatch = false;
    stalePictures.clear();
    picturesShown = 0;
}

void FrameBuilder::BeginOverlay(Vec2 outputSize) {
    view = {{0, 0}, outputSize};
    pixelsPerUnit = 1;
    // Stays set until the next Begin. Batch compares it, so overlay items never join a world
    // batch.
    overlay = true;
}

uint32_t FrameBuilder::TextureFor(const Sprite& sprite, float screenPixels) {
    return textures->ForSprite(sprite, screenPixels, frame).id;
}

float SpriteScreenSide(const Sprite& sprite, const Affine2& xf, float pixelsPerUnit) {
    // The texture must be as fine as the sprite is drawn along its own axes,
    // so rotation does not matter, only the scale each axis gets.
    Vec2 size = sprite.WorldSize();
    float sx = xf.ApplyVector({size.x, 0}).Length() * pixelsPerUnit;
    float sy = xf.ApplyVector({0, size.y}).Length() * pixelsPerUnit;
    float natural = std::max(sprite.pixelSize.x, sprite.pixelSize.y);
    // Takes the axis stretched most. A 200 x 100 pixel sprite drawn 200 wide and 300 high gives
    // max(1, 3) = 3 and a result of 600, so its short side also gets the 300 pixels it needs.
    float factor = std::max(sx / sprite.pixelSize.x, sy / sprite.pixelSize.y);
    return natural * factor;
}

bool FrameBuilder::OffScreen(const Vec2 c[4]) const {
    // Tests the box around the corners, so a rotated quad just outside the view may be kept, but
    // one that shows is not dropped.
    Bounds2 b = Bounds2::Around(std::span<const Vec2>(c, 4));
    return !b.Overlaps(view);
}

void FrameBuilder::Batch(uint32_t texture, bool mask, bool clipped, MaskInteraction interaction,
                         size_t addIndices) {
    // Only the last batch can grow, which keeps the drawing order: textures A, B, A make three
    // batches, while A, A makes one of 12 indices for two quads.
    if (batches.empty() || freshBatch || batches.back().texture != texture || batches.back().mask != mask ||
        batches.back().clipped != clipped || batches.back().interaction != interaction ||
        batches.back().overlay != overlay) {
        DrawBatch b;
        b.texture = texture;
        b.mask = mask;
        b.clipped = clipped;
        b.overlay = overlay;
        b.interaction = interaction;
        b.firstIndex = static_cast<uint32_t>(indices.size());
        batches.push_back(b);
        freshBatch = false;
    }
    batches.back().indexCount += static_cast<uint32_t>(addIndices);
}

void FrameBuilder::PushQuad(const Vec2 corners[4], const Vec2 uvs[4], const Vertex& colour) {
    // Read before the vertices are added. With 8 already stored, the quad's indices are 8, 9, 10
    // and 10, 11, 8.
    auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) {
        Vertex v = colour;
        v.x = corners[i].x;
        v.y = corners[i].y;
        v.u = uvs[i].x;
        v.v = uvs[i].y;
        vertices.push_back(v);
    }
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
}

void FrameBuilder::EmitMasks(std::span<const MaskQuad> masks, bool clipped) {
    // Sorts positions in a reused array, leaving the caller's masks in place.
    maskOrder.resize(masks.size());
    for (uint32_t i = 0; i < masks.size(); ++i) maskOrder[i] = i;
    auto byTexture = [&](uint32_t a, uint32_t b) { return masks[a].texture < masks[b].texture; };
    // Nearly always one texture (one brush); then there is nothing to sort.
    if (!std::is_sorted(maskOrder.begin(), maskOrder.end(), byTexture))
        std::sort(maskOrder.begin(), maskOrder.end(), byTexture);
    for (uint32_t i : maskOrder) {
        const MaskQuad& m = masks[i];
        Batch(m.texture, true, clipped, MaskInteraction::None, 6);
        Vertex colour;
        colour.a = m.cutoff;
        PushQuad(m.corners, kQuadUvs, colour);
    }
    masksDrawn += masks.size();
}

void FrameBuilder::FinishMasks(std::span<const MaskQuad> clipped, std::span<const MaskQuad> whole) {
    EmitMasks(clipped, true);
    EmitMasks(whole, false);
}

void FrameBuilder::AddSprite(const Sprite& sprite, const Affine2& xf, Color color, bool flipX, bool flipY,
                             MaskInteraction interaction) {
    if (!sprite.valid || !(color.a > 0)) return;
    Vec2 corners[4];
    sprite.Corners(xf, corners);
    // Culled before asking for a texture, so an off-screen sprite costs the cache nothing.
    if (OffScreen(corners)) {
        ++culled;
        return;
    }
    uint32_t texture = TextureFor(sprite, ScreenSide(sprite, xf));
    // Here 0 means the sprite cannot be drawn, so it must not reach AddQuad, where 0 means plain
    // white.
    if (!texture) return;
    // Flipping swaps the UV ends and leaves the corners alone: flipX gives u0 = 1, u1 = 0.
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    Vertex colour;
    PackColor(color, colour);
    Batch(texture, false, false, interaction, 6);
    PushQuad(corners, uvs, colour);
}

uint32_t FrameBuilder::TextureFor(DynamicImage& image) {
    if (!textures) return 0;
    // Checked before ForDynamic, while the pending changes are still recorded. The quad and
    // texture id can stay equal when the pixels change, so SameAsPicture would not notice.
    if (picture) {
        const DynamicImage::State& st = *image.Shared();
        // New pixels under the same quad: the picture must be drawn again.
        if (!st.texture || st.resized || !st.dirty.Empty()) pictureChanged = true;
    }
    return textures->ForDynamic(image);
}

void FrameBuilder::BeginPicture(Picture& p) {
    if (picture || !overlay) return;
    picture = &p;
    pictureVertex = vertices.size();
    pictureIndex = indices.size();
    pictureBatch = batches.size();
    pictureChanged = false;
    // Without a batch of its own, the first item could extend one from before the picture, and
    // cutting the batches back in EndPicture would leave that one counting removed indices.
    freshBatch = true;
}

bool FrameBuilder::SameAsPicture(const Picture::State& p) const {
    const size_t vertexCount = vertices.size() - pictureVertex, indexCount = indices.size() - pictureIndex;
    const size_t batchCount = batches.size() - pictureBatch;
    if (p.vertices.size() != vertexCount || p.indices.size() != indexCount || p.batches.size() != batchCount)
        return false;
    // The count test keeps memcmp away from the null data pointer an empty vector may have.
    // Comparing bytes works because Vertex has no padding.
    if (vertexCount &&
        std::memcmp(p.vertices.data(), vertices.data() + pictureVertex, vertexCount * sizeof(Vertex)) != 0)
        return false;
    // Stored indices count from the picture's first vertex: with the picture starting at 40, index
    // 43 compares as 3. Geometry added earlier may therefore grow without making the picture look
    // changed.
    const auto base = static_cast<uint32_t>(pictureVertex);
    for (size_t i = 0; i < indexCount; ++i)
        if (p.indices[i] != indices[pictureIndex + i] - base) return false;
    const auto first = static_cast<uint32_t>(pictureIndex);
    for (size_t i = 0; i < batchCount; ++i) {
        const DrawBatch &a = p.batches[i], &b = batches[pictureBatch + i];
        if (a.texture != b.texture || a.firstIndex != b.firstIndex - first || a.indexCount != b.indexCount)
            return false;
    }
    return true;
}

// Copies the tail of the arrays, rebased to start at zero, so it can be drawn by itself and
// compared next frame.
void FrameBuilder::KeepInPicture(Picture::State& p) {
    p.vertices.assign(vertices.begin() + static_cast<std::ptrdiff_t>(pictureVertex), vertices.end());
    p.indices.resize(indices.size() - pictureIndex);
    const auto base = static_cast<uint32_t>(pictureVertex);
    for (size_t i = 0; i < p.indices.size(); ++i) p.indices[i] = indices[pictureIndex + i] - base;
    p.batches.assign(batches.begin() + static_cast<std::ptrdiff_t>(pictureBatch), batches.end());
    const auto first = static_cast<uint32_t>(pictureIndex);
    for (DrawBatch& b : p.batches) b.firstIndex -= first;
}

void FrameBuilder::EndPicture() {
    if (!picture) return;
    const std::shared_ptr<Picture::State>& shared = picture->Shared();
    Picture::State& p = *shared;
    // Cleared before the closing AddQuad, which belongs to the frame and not to the picture.
    picture = nullptr;
    freshBatch = false;
    // The early returns from here on leave the geometry in the arrays, so it is drawn directly.
    // They also leave nextFrame behind, which forces a redraw when the picture is next shown from
    // its texture.
    if (!pictures || p.unusable || batches.size() == pictureBatch) return;
    for (size_t i = pictureBatch; i < batches.size(); ++i)
        if (batches[i].mask || batches[i].interaction != MaskInteraction::None) return;
    // The whole pixels it covers, within the output.
    float x0 = view.max.x, y0 = view.max.y, x1 = view.min.x, y1 = view.min.y;
    for (size_t i = pictureVertex; i < vertices.size(); ++i) {
        x0 = std::min(x0, vertices[i].x);
        y0 = std::min(y0, vertices[i].y);
        x1 = std::max(x1, vertices[i].x);
        y1 = std::max(y1, vertices[i].y);
    }
    // Rounded outwards to whole pixels: 10.3 to 20.2 becomes 10 to 21, a width of 11. Texels then
    // fall exactly on output pixels.
    const int left = static_cast<int>(std::floor(std::max(x0, view.min.x)));
    const int bottom = static_cast<int>(std::floor(std::max(y0, view.min.y)));
    const int right = static_cast<int>(std::ceil(std::min(x1, view.max.x)));
    const int top = static_cast<int>(std::ceil(std::min(y1, view.max.y)));
    if (right <= left || top <= bottom) return;
    // Content is reused only if the picture was shown in the frame just before. The rectangle is
    // compared as well, since a resized output can clip the same vertices differently.
    const bool same = !pictureChanged && p.nextFrame != 0 && p.nextFrame == frame && p.x == left &&
                      p.y == bottom && p.width == right - left && p.height == top - bottom &&
                      SameAsPicture(p);
    p.x = left;
    p.y = bottom;
    p.width = right - left;
    p.height = top - bottom;
    const uint32_t texture = pictures->Prepare(shared);  // a new texture starts empty
    if (!texture) return;
    // nextFrame is read again after Prepare, so an empty texture (nextFrame 0) gets its content
    // even when the geometry matched.
    if (!same || p.nextFrame == 0) {
        KeepInPicture(p);
        // A plain pointer: the picture's state must live until the renderer has gone through
        // StalePictures.
        stalePictures.push_back(&p);
    }
    p.nextFrame = frame + 1;
    // Safe to cut only now, as the picture's state holds its own copy, kept this time or earlier.
    vertices.resize(pictureVertex);
    indices.resize(pictureIndex);
    batches.resize(pictureBatch);
    const auto fx0 = static_cast<float>(left), fy0 = static_cast<float>(bottom);
    const auto fx1 = static_cast<float>(right), fy1 = static_cast<float>(top);
    const Vec2 corners[4] = {{fx0, fy1}, {fx1, fy1}, {fx1, fy0}, {fx0, fy0}};
    // A texture drawn into has its first row at the bottom.
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    AddQuad(texture, corners, uvs, Color::White());
    ++picturesShown;
}

void FrameBuilder::AddQuad(uint32_t texture, const Vec2 corners[4], const Vec2 uvs[4], Color color,
                           MaskInteraction interaction) {
    if (!(color.a > 0)) return;
    if (OffScreen(corners)) {
        ++culled;
        return;
    }
    Vertex colour;
    PackColor(color, colour);
    Batch(texture ? texture : white, false, false, interaction, 6);
    PushQuad(corners, uvs, colour);
}

Vertex* FrameBuilder::AddTriangles(size_t vertexCount, std::span<const uint32_t> list) {
    Vertex* first = AddTriangles(0, vertexCount, list);
    // UVs at the texel centre of the white texture; the caller sets the rest.
    for (size_t i = 0; i < vertexCount; ++i) first[i].u = first[i].v = 0.5f;
    return first;
}

// Nothing is culled, since the caller fills in the positions afterwards. List values must be below
// vertexCount; with 100 vertices stored, 0, 1, 2 become 100, 101, 102.
Vertex* FrameBuilder::AddTriangles(uint32_t texture, size_t vertexCount, std::span<const uint32_t> list) {
    auto base = static_cast<uint32_t>(vertices.size());
    Batch(texture ? texture : white, false, false, MaskInteraction::None, list.size());
    for (uint32_t i : list) indices.push_back(base + i);
    vertices.resize(vertices.size() + vertexCount);
    // Valid only until the next vertices are added, which may move the array, so fill them in at
    // once.
    return vertices.data() + base;
}

}  // namespace engine
