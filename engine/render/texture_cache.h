#pragma once
// GPU textures of sprites, per sprite and raster size: a sprite that five
// thousand renderers draw at one size is one texture. An SVG drawn much
// larger than its texture gets a new raster; one drawn smaller reuses a
// texture up to twice its size on screen before a smaller one is made, so a
// shrinking popup does not re-draw its art every few frames. Textures nobody
// drew for a while are let go. Needs the renderer's context to be current.
//
// Drawing an SVG into pixels is most of what a new texture costs, so it can
// happen on a worker thread: textures asked for ahead (Prewarm) are drawn
// there, and a sprite that is drawn at a new size while it has a texture at
// another gets the new one from there too, drawing with the old until then.
// Only a sprite with no texture at all is drawn into pixels on the spot.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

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

    enum class HandOver {
        // The frame after it was asked for, waiting for the worker if need
        // be: the same frames show the same pixels in every run (headless).
        NextFrame,
        // Whenever the worker is done; never waits (a window).
        WhenReady,
    };
    void SetHandOver(HandOver value) { handOver = value; }
    // Has the worker draw the sprite for `screenPixels` unless a texture that
    // serves that size exists or is on its way. `keep`: never let go for
    // lack of use.
    void Prewarm(const Sprite& sprite, float screenPixels, bool keep);
    // Uploads what the worker has drawn (see HandOver). Call before drawing.
    void TakeFinished(uint64_t frame);
    // Textures asked for and not uploaded yet.
    size_t PendingCount() const { return pending.size(); }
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
        bool kept = false;  // prewarmed to stay
    };
    struct Pending {
        uint32_t spriteId = 0;
        int side = 0;
        uint64_t askedAt = 0;
        bool keep = false;
    };
    class Worker;
    struct Rasters {
        std::vector<Entry> entries;
        bool failed = false;  // logged once; never tried again
    };
    Entry* Create(const Sprite& sprite, Rasters& rasters, float screenPixels);
    Entry* Insert(const Sprite& sprite, Rasters& rasters, const Image& image, int side);
    // The raster side a sprite is drawn at for a size on screen (0: a PNG's own).
    static int SideFor(const Sprite& sprite, float screenPixels);
    bool IsPending(uint32_t spriteId, int side) const;
    void Ask(const Sprite& sprite, int side, uint64_t frame, bool keep);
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

    HandOver handOver = HandOver::WhenReady;
    std::vector<Pending> pending;
    std::unique_ptr<Worker> worker;  // started at the first texture asked for
    uint64_t currentFrame = 0;
};

}  // namespace engine
