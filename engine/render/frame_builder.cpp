#include "engine/render/frame_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

constexpr Vec2 kQuadUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

uint8_t UnitByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

void PackColor(Color c, Vertex& v) {
    float a = std::clamp(c.a, 0.0f, 1.0f);
    v.r = UnitByte(c.r * a);
    v.g = UnitByte(c.g * a);
    v.b = UnitByte(c.b * a);
    v.a = UnitByte(a);
}

void FrameBuilder::Begin(const Bounds2& viewBounds, float ppu, uint64_t frameNumber, TextureCache& cache) {
    view = viewBounds;
    pixelsPerUnit = ppu;
    frame = frameNumber;
    overlay = false;
    textures = &cache;
    white = cache.White();
    vertices.clear();
    indices.clear();
    batches.clear();
    masksDrawn = 0;
    culled = 0;
}

void FrameBuilder::BeginOverlay(Vec2 outputSize) {
    view = {{0, 0}, outputSize};
    pixelsPerUnit = 1;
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
    float factor = std::max(sx / sprite.pixelSize.x, sy / sprite.pixelSize.y);
    return natural * factor;
}

bool FrameBuilder::OffScreen(const Vec2 c[4]) const {
    Bounds2 b = Bounds2::Around(std::span<const Vec2>(c, 4));
    return !b.Overlaps(view);
}

void FrameBuilder::Batch(uint32_t texture, bool mask, bool clipped, MaskInteraction interaction,
                         size_t addIndices) {
    if (batches.empty() || batches.back().texture != texture || batches.back().mask != mask ||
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
    }
    batches.back().indexCount += static_cast<uint32_t>(addIndices);
}

void FrameBuilder::PushQuad(const Vec2 corners[4], const Vec2 uvs[4], const Vertex& colour) {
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
    if (OffScreen(corners)) {
        ++culled;
        return;
    }
    uint32_t texture = TextureFor(sprite, ScreenSide(sprite, xf));
    if (!texture) return;
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    Vertex colour;
    PackColor(color, colour);
    Batch(texture, false, false, interaction, 6);
    PushQuad(corners, uvs, colour);
}

uint32_t FrameBuilder::TextureFor(DynamicImage& image) { return textures ? textures->ForDynamic(image) : 0; }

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

Vertex* FrameBuilder::AddTriangles(uint32_t texture, size_t vertexCount, std::span<const uint32_t> list) {
    auto base = static_cast<uint32_t>(vertices.size());
    Batch(texture ? texture : white, false, false, MaskInteraction::None, list.size());
    for (uint32_t i : list) indices.push_back(base + i);
    vertices.resize(vertices.size() + vertexCount);
    return vertices.data() + base;
}

}  // namespace engine
