#pragma once
// GPU textures of sprites, per sprite and raster size: a sprite that five
// thousand renderers draw at one size is one texture. An SVG drawn much
// larger than its texture gets a new raster; one drawn smaller reuses a
// texture up to twice its size on screen before a smaller one is made, so a
// shrinking popup does not re-draw its art every few frames. Textures nobody
// drew for a while are let go. Needs the renderer's context to be current.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <memory>

#include "engine/render/dynamic_image.h"
#include "engine/render/sprite.h"

namespace engine {

struct GlApi;

struct TextureStats {
    size_t count = 0;
    size_t bytes = 0;
};

class TextureCache {
public:
    struct Texture {
        uint32_t id = 0;  // 0: nothing to draw
        int width = 0, height = 0;
    };

    explicit TextureCache(const GlApi& gl);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture for a sprite whose longest side covers `screenPixels`.
    Texture ForSprite(const Sprite& sprite, float screenPixels, uint64_t frame);
    // One opaque white pixel, for shapes and plain particles.
    uint32_t White();
    // The texture of a changing image, with its dirty rectangle uploaded
    // first (only that rectangle, unless the image was replaced).
    uint32_t ForDynamic(DynamicImage& image);

    // Drops textures not used in the last `idleFrames` frames.
    void Sweep(uint64_t frame, uint64_t idleFrames);
    TextureStats Stats() const;
    // Longest sides of the rasters held for a sprite, smallest first.
    std::vector<int> RasterSides(uint32_t spriteId) const;

private:
    struct Entry {
        Texture texture;
        int side = 0;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    struct Rasters {
        std::vector<Entry> entries;
        bool failed = false;  // logged once; never tried again
    };
    Entry* Create(const Sprite& sprite, Rasters& rasters, float screenPixels);
    // The on-screen sizes a raster serves.
    static void AcceptedSizes(const Sprite& sprite, const Entry& e, float& low, float& high);

    const GlApi& gl;
    std::unordered_map<uint32_t, Rasters> bySprite;
    // Textures of changing images; freed once their image is gone.
    std::vector<std::weak_ptr<DynamicImage::State>> dynamics;
    std::vector<uint32_t> dynamicIds;
    uint32_t white = 0;
    // Most frames draw runs of one sprite at one size (a stroke's masks).
    uint32_t lastSprite = 0;
    float lastLow = 0, lastHigh = -1;
    Entry* lastEntry = nullptr;
};

}  // namespace engine
