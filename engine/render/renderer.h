#pragma once
// Draws the world each frame, in a window or headless, with OpenGL through
// SDL. The app adds it and then opens it:
//
//   auto& renderer = world.AddSubsystem<Renderer>(RenderOptions{.headless = true});
//   if (!renderer.Initialise()) ... renderer.LastError() says why
//
// Without Initialise (or when it fails) nothing is drawn, but sprites are
// still read and cameras still answer, so game logic runs the same.
//
// A frame: clear to the main camera's background colour, lay the active
// masks into the stencil in one batch (only what changed since the last
// frame: see StencilCache), then draw every active drawable sorted
// by sorting layer, sorting order and registration order, each batch of
// consecutive items sharing a texture and mask state in one draw call; then
// the overlays (UI canvases) on top of it all, in output pixels, through the
// same batches. While an overlay that covers the screen is up, the frame
// is only that overlay and those above it: the world and its masks wait,
// the stencil untouched, until it goes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/render/image.h"
#include "engine/render/render_options.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/stencil_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

class Camera;
class Drawable;
class FrameBuilder;
class OverlayDrawable;
class SpriteMask;
class World;

// What the last frame did, for tests and the benchmark.
struct FrameStats {
    size_t drawCalls = 0;
    size_t maskDrawCalls = 0;
    size_t masks = 0;          // masks on screen
    size_t masksDrawn = 0;     // of them, drawn into the stencil this frame (the rest were there already)
    size_t masksLookedAt = 0;  // masks whose place was read again this frame (the rest did not change)
    size_t drawables = 0;      // drawables drawn
    size_t overlays = 0;       // overlays drawn
    size_t culled = 0;         // quads left out as off screen
    size_t vertices = 0;
    size_t pictures = 0;          // pictures shown, one quad each
    size_t picturesDrawn = 0;     // of them, drawn into their textures again this frame
    size_t pictureDrawCalls = 0;  // the draw calls that took (not in drawCalls)
    // An overlay covered the screen: the world, its masks and the overlays
    // under it were left out.
    bool covered = false;
};

class Renderer final : public Subsystem {
  public:
    explicit Renderer(RenderOptions options = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Opens the window or the offscreen context. False, with a message in
    // LastError() (and the log), when there is no display or usable GL.
    bool Initialise();
    bool Initialised() const { return gpu != nullptr; }
    const std::string& LastError() const { return lastError; }
    // "<GL version> / <renderer>", e.g. "4.5 (Core Profile) Mesa 22.3.6 / llvmpipe".
    const std::string& GlDescription() const { return glDescription; }
    bool LegacyGl() const { return legacy; }

    // Pixels of the output: the drawable size of the window, or the headless frame.
    Vec2 OutputSize() const;
    SpriteCache& Sprites() { return sprites; }
    const SortingLayers& Layers() const { return layers; }
    TextureStats Textures() const;
    // Longest sides of the rasters made so far for a sprite path.
    std::vector<int> RasterSides(std::string_view spritePath);
    // Has the sprite drawn into a texture ahead, off the main thread, for a
    // longest side of `screenPixels` output pixels (see TextureCache). `keep`:
    // the texture stays however long it goes unused. Nothing without GL.
    void PrewarmSprite(const Sprite& sprite, float screenPixels, bool keep);
    // Textures asked for ahead and not ready yet.
    size_t PendingTextures() const;
    const FrameStats& LastFrame() const { return stats; }

    void EndFrame(World& world) override;

    // The last frame drawn, top-left origin, RGBA8.
    Rgba8 ReadPixel(int x, int y);
    Image ReadPixels();
    // Writes the last frame as a PNG; false (and logged) when it cannot.
    bool SaveScreenshot(const std::filesystem::path& file);
    // Waits until the GPU has finished everything asked of it.
    void Finish();

    // Whether the display is open (SDL video and the GL driver loaded): the
    // event pump reads the OS's queue only then.
    bool DisplayOpen() const { return sdlVideo; }
    // The output's pixels now, asked of the window (a resize may have come in
    // since the last frame), and a point of the window in output pixels.
    Vec2 DrawableSize() const;
    Vec2 WindowToOutput(float x, float y) const;
    // Vertical sync of the window: on, the display paces the frames; off,
    // the caller does. Applied at once to an open window, else when it opens.
    void SetVsync(bool on);
    bool Vsync() const { return options.vsync; }

    // The components keep these lists while they are active and enabled.
    void Register(Drawable& drawable);
    void Unregister(Drawable& drawable);
    void Register(SpriteMask& mask);
    void Unregister(SpriteMask& mask);
    // A registered mask's sprite or cutoff changed.
    void MaskChanged(SpriteMask& mask);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(OverlayDrawable& overlay);
    void Unregister(OverlayDrawable& overlay);
    Camera* MainCamera(World& world);
    size_t DrawableCount() const { return drawables.size(); }
    size_t MaskCount() const { return masks.Count(); }
    size_t OverlayCount() const { return overlays.size(); }
    // Pictures holding a texture (see Picture).
    size_t PictureCount() const;

  private:
    struct Gpu;
    // Uploads the textures the worker drew, before the frame is drawn.
    void TakePrewarmedTextures(World& world);
    struct SortEntry {
        int layer;
        int order;
        uint64_t serial;
        Drawable* drawable;
    };
    struct OverlayEntry {
        int order;
        uint64_t serial;
        OverlayDrawable* overlay;
    };

    template <class T>
    static void AddSlot(std::vector<T*>& list, T& item);
    template <class T>
    static void RemoveSlot(std::vector<T*>& list, T& item);
    bool Fail(std::string message);
    bool OpenContext();
    void ApplySwapInterval();
    void AdoptExisting(World& world);
    void ResolveLayer(Drawable& drawable);
    void Draw(World& world);
    // Sorts the overlays into overlayScratch; the index of the first one to
    // draw (the topmost that covers the screen, else 0).
    size_t SortOverlays();
    void DrawOverlays(World& world, FrameBuilder& frame, Vec2 size, size_t first);
    void BindBuffers();
    // Draws the pictures whose content changed into their textures.
    void DrawPictures();
    void SubmitBatches(const PixelRect& region, Vec2 size);
    void UpdateOutputSize(World& world);

    RenderOptions options;
    SpriteCache sprites;
    SortingLayers layers;
    std::string lastError;
    std::string glDescription;
    bool legacy = false;
    bool sdlVideo = false;
    void* window = nullptr;   // SDL_Window
    void* context = nullptr;  // SDL_GLContext
    std::unique_ptr<Gpu> gpu;
    int outputWidth = 0, outputHeight = 0;

    std::vector<Drawable*> drawables;
    // Registered masks and what the stencil holds of them.
    StencilCache masks;
    std::vector<Camera*> cameras;  // in registration order: "the first camera" is this order
    std::vector<SortEntry> sortScratch;
    std::vector<OverlayDrawable*> overlays;
    std::vector<OverlayEntry> overlayScratch;
    uint64_t nextSerial = 1;
    bool adopted = false;
    bool warnedNoCamera = false;
    FrameStats stats;
};

}  // namespace engine
