/*
 * Owns the window, the GL context and the GPU objects, and turns the registered cameras,
 * drawables, masks and overlays into one finished frame at EndFrame. Initialise must succeed
 * before anything is drawn; until then most calls return empty results or do nothing. Components
 * add themselves to lists, and Draw sorts these, lets each component add geometry to the frame
 * builder, redraws stale pictures, and submits the batches. Everything goes into an off-screen
 * target, which is copied to the window or left for reading back. The stencil in that target can
 * outlive a frame, so resizing it invalidates the mask cache.
 */
#include "engine/render/renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstddef>
#include <span>

#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gl_api.h"
#include "engine/render/gpu_programs.h"
#include "engine/render/overlay_drawable.h"
#include "engine/render/picture_cache.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/stencil_cache.h"

namespace engine {
namespace {

// How often unused textures are looked for, and how long one may sit unused.
constexpr uint64_t kSweepEvery = 120;
constexpr uint64_t kTextureIdleFrames = 600;

// A missing or broken layer file does not stop the renderer: each error is logged and the default
// list is returned.
SortingLayers LoadLayers(const std::filesystem::path& root) {
    std::vector<ContentError> errors;
    if (auto loaded = SortingLayers::Load(root, errors)) return *loaded;
    for (const auto& e : errors) log::Error("{}", e.ToString());
    log::Warning("sorting layers: using the built-in list");
    return SortingLayers();
}

std::filesystem::path RootOf(const RenderOptions& options) {
    return options.contentRoot.empty() ? ContentRoot() : options.contentRoot;
}

}  // namespace

// Everything that needs a live GL context, so it must be created and destroyed while that context
// is current. The gl member is declared before the target and the caches that refer to it; members
// are destroyed in reverse order, so it is still there when their destructors run.
struct Renderer::Gpu {
    Gpu() : target(gl), textures(gl), pictures(gl) {}
    ~Gpu() {
        programs.Destroy(gl);
        if (vbo) gl.DeleteBuffers(1, &vbo);
        if (ibo) gl.DeleteBuffers(1, &ibo);
        // The pointer is tested as well as the name, because a 2.1 context may not offer vertex
        // array objects.
        if (vao && gl.DeleteVertexArrays) gl.DeleteVertexArrays(1, &vao);
        if (lastFrameDone) gl.DeleteSync(lastFrameDone);
    }
    // A headless frame has no swap to end it, and the driver would keep
    // queueing every frame's work (and its memory) without bound. Like a
    // swap chain, each frame waits until the one before it is done: the
    // driver stays one frame ahead, and memory stays flat.
    void EndHeadlessFrame() {
        // Without fences the only way to bound the queue is to wait for all of it, which gives up
        // the one frame of overlap.
        if (!gl.FenceSync) {
            gl.Finish();
            return;
        }
        // This frame's fence goes in before the wait on the previous one. At the end of frame 5
        // the wait is for frame 4, while the GPU may still be working on 5.
        GLsync done = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (lastFrameDone) {
            // The result is not looked at: after a timeout the old fence is dropped and the run
            // carries on. The flush bit makes sure the fence has been sent to the driver, or the
            // wait might not end before the limit.
            gl.ClientWaitSync(lastFrameDone, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitLimitNs);
            gl.DeleteSync(lastFrameDone);
        }
        lastFrameDone = done;
    }
    static constexpr GLuint64 kFrameWaitLimitNs = 5'000'000'000;  // a driver that hangs does not hang us
    GLsync lastFrameDone = nullptr;
    GlApi gl;
    GpuPrograms programs;
    RenderTarget target;
    TextureCache textures;
    PictureCache pictures;
    FrameBuilder frame;
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;
};

// The root is worked out from the member options, since opts has been moved from by the time
// sprites and layers are built.
Renderer::Renderer(RenderOptions opts)
    : options(std::move(opts)), sprites(RootOf(options)), layers(LoadLayers(RootOf(options))) {}

Renderer::~Renderer() {
    if (gpu) {
        // Another renderer's context may be current, and the GL deletes in gpu.reset() would then
        // hit the wrong objects.
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
        gpu.reset();
    }
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    // SDL video and the GL driver stay loaded (see Initialise).
}

// Undoes a partly finished Initialise and returns false, so callers can write return Fail(...).
// The GPU objects go before the context they live in, and the context before its window. With all
// three null again, Initialise can be called another time.
bool Renderer::Fail(std::string message) {
    lastError = std::move(message);
    log::Error("renderer: {}", lastError);
    gpu.reset();
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    context = window = nullptr;
    return false;
}

bool Renderer::Initialise() {
    // Calling it again on an open renderer changes nothing.
    if (gpu) return true;
    if (!sdlVideo) {
        // Override priority lets the hint win over a video driver chosen through the environment.
        if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
        // The hint is the whole process's; a window opened later must not inherit it.
        if (options.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (rc != 0) return Fail(std::string("no display to draw on: ") + SDL_GetError());
        // Once loaded, the GL driver stays for the rest of the process (this
        // load is never undone, and neither is the video init above). Mesa
        // leaks its settings strings each time it is unloaded, which turns
        // every sanitised run into a leak report, and loading it again costs
        // more than a frame.
        if (SDL_GL_LoadLibrary(nullptr) != 0)
            return Fail(std::string("no OpenGL library: ") + SDL_GetError());
        sdlVideo = true;
    }
    return OpenContext();
}

// Opens the window, then the context, then the GL objects, each needing the one before it. Any
// failure goes through Fail, which takes down whatever was already made.
bool Renderer::OpenContext() {
    Uint32 flags = SDL_WINDOW_OPENGL;
    int w = 1, h = 1;
    if (options.headless) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        w = std::max(1, options.windowWidth);
        h = std::max(1, options.windowHeight);
    }
    // Attributes are global to SDL and would otherwise carry over from a context opened earlier.
    SDL_GL_ResetAttributes();
    // Frames are drawn into our own framebuffer, which has the stencil; the
    // window's needs none.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) return Fail(std::string("cannot open a window: ") + SDL_GetError());

    std::string coreError;
    legacy = options.legacyGl;
    if (!legacy) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window));
        if (!context) {
            // Kept because the 2.1 attempt overwrites SDL's error text; if both fail, the message
            // reports both reasons.
            coreError = SDL_GetError();
            legacy = true;
        }
    }
    if (legacy) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        // Zero takes back the core profile asked for above, as profiles do not exist in GL 2.1.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window));
        if (!context) {
            std::string message = std::string("no usable OpenGL context: ") + SDL_GetError();
            if (!coreError.empty()) message += " (3.3 core: " + coreError + ")";
            return Fail(message);
        }
    }
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context)) != 0)
        return Fail(std::string("cannot use the OpenGL context: ") + SDL_GetError());
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    ApplySwapInterval();

    gpu = std::make_unique<Gpu>();
    GlApi& gl = gpu->gl;
    std::string error;
    if (!gl.Load(error)) return Fail(error);
    // Only a window needs the copy out of the render target; a headless run can do without it.
    if (!options.headless && !gl.BlitFramebuffer) return Fail("the OpenGL driver has no glBlitFramebuffer");
    auto text = [&](GLenum name) {
        const GLubyte* s = gl.GetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    glDescription = text(GL_VERSION) + " / " + text(GL_RENDERER);
    if (!gpu->programs.Create(gl, legacy, error)) return Fail(error);

    // The core profile does not draw without a vertex array object. It is bound before the buffers
    // because it records the index buffer binding and the attribute layout made below.
    if (gl.GenVertexArrays) {
        gl.GenVertexArrays(1, &gpu->vao);
        gl.BindVertexArray(gpu->vao);
    }
    gl.GenBuffers(1, &gpu->vbo);
    gl.GenBuffers(1, &gpu->ibo);
    gl.BindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
    gl.EnableVertexAttribArray(kAttribPosition);
    gl.EnableVertexAttribArray(kAttribUv);
    gl.EnableVertexAttribArray(kAttribColor);
    SetVertexLayout(gl);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.Enable(GL_BLEND);
    // Blending for premultiplied alpha: the source is added in full over what its alpha leaves of
    // the background. Red at half opacity therefore has to arrive as (0.5, 0, 0, 0.5).
    gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);

    int outW = options.width, outH = options.height;
    // On a high-density display the drawable has more pixels than the window's nominal size, and
    // the target follows the drawable.
    if (!options.headless) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &outW, &outH);
    if (!gpu->target.Resize(outW, outH, error)) return Fail(error);
    outputWidth = outW;
    outputHeight = outH;
    log::Info("renderer: {} {}x{}, {}", options.headless ? "headless" : "window", outW, outH, glDescription);
    return true;
}

void Renderer::SetVsync(bool on) {
    options.vsync = on;
    // Before the renderer is open the choice is just stored; OpenContext applies it later.
    if (gpu) ApplySwapInterval();
}

void Renderer::ApplySwapInterval() {
    // Headless frames are never shown, so there is nothing to wait for.
    if (options.headless || !window) return;
    // Some drivers (a virtual display's, for one) have no say over it; the
    // frames are then shown as they come, which the game's own pacing covers.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0)
        log::Info("renderer: vertical sync stays as the driver has it ({})", SDL_GetError());
}

// Before opening, this answers with the size asked for, so layout code has something to work with.
// For a window that is in window units and may differ from the drawable size reported afterwards.
Vec2 Renderer::OutputSize() const {
    if (gpu) return {static_cast<float>(outputWidth), static_cast<float>(outputHeight)};
    if (options.headless) return {static_cast<float>(options.width), static_cast<float>(options.height)};
    return {static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)};
}

TextureStats Renderer::Textures() const { return gpu ? gpu->textures.Stats() : TextureStats{}; }

void Renderer::PrewarmSprite(const Sprite& sprite, float screenPixels, bool keep) {
    if (gpu) gpu->textures.Prewarm(sprite, screenPixels, keep);
}

size_t Renderer::PendingTextures() const { return gpu ? gpu->textures.PendingCount() : 0; }

// Uses gpu without a test; Draw is reached only after EndFrame has checked it.
void Renderer::TakePrewarmedTextures(World& world) {
    // Headless runs show the same pixels on the same frames every run.
    gpu->textures.SetHandOver(options.headless ? TextureCache::HandOver::NextFrame
                                               : TextureCache::HandOver::WhenReady);
    gpu->textures.TakeFinished(world.clock().FrameCount());
}

// An empty list means that the renderer is closed, the sprite is unknown, or the texture cache has
// no sizes to report.
std::vector<int> Renderer::RasterSides(std::string_view spritePath) {
    auto sprite = sprites.Get(spritePath);
    if (!gpu || !sprite) return {};
    return gpu->textures.RasterSides(sprite->id);
}

// ---- Lists -------------------------------------------------------------------

template <class T>
void Renderer::AddSlot(std::vector<T*>& list, T& item) {
    // A slot of 0 or more means the item is already listed, so registering twice adds it once.
    if (item.slot >= 0) return;
    item.slot = static_cast<int>(list.size());
    list.push_back(&item);
}

// Order does not matter in these lists, so the last one fills the gap.
template <class T>
void Renderer::RemoveSlot(std::vector<T*>& list, T& item) {
    if (item.slot < 0) return;
    auto index = static_cast<size_t>(item.slot);
    // Confirms that the slot really points at this item in this list before anything moves.
    // Removing A from [A, B, C] puts C at index 0 with slot 0 and leaves [C, B].
    if (index < list.size() && list[index] == &item) {
        list[index] = list.back();
        list[index]->slot = item.slot;
        list.pop_back();
    }
    item.slot = -1;
}

void Renderer::Register(Drawable& d) {
    // The serial is given once and survives disabling, so an object switched off and on again
    // keeps its place among equals. Zero marks one that has none yet.
    if (d.serial == 0) d.serial = nextSerial++;
    AddSlot(drawables, d);
}
void Renderer::Unregister(Drawable& d) { RemoveSlot(drawables, d); }
void Renderer::Register(SpriteMask& m) {
    // The mask remembers its renderer while registered; Unregister clears the pointer again.
    m.registeredWith = this;
    masks.Add(m);
}
void Renderer::Unregister(SpriteMask& m) {
    m.registeredWith = nullptr;
    masks.Remove(m);
}
void Renderer::MaskChanged(SpriteMask& m) { masks.Touch(m); }

void Renderer::Register(Camera& c) {
    if (c.slot >= 0) return;
    c.slot = 0;  // cameras keep their order; the slot only marks membership
    cameras.push_back(&c);
}

void Renderer::Unregister(Camera& c) {
    if (c.slot < 0) return;
    // Erased in place, not swapped with the last, because MainCamera falls back on the earliest
    // registered camera.
    cameras.erase(std::remove(cameras.begin(), cameras.end(), &c), cameras.end());
    c.slot = -1;
}

void Renderer::Register(OverlayDrawable& o) {
    if (o.serial == 0) o.serial = nextSerial++;
    AddSlot(overlays, o);
}
void Renderer::Unregister(OverlayDrawable& o) { RemoveSlot(overlays, o); }

// An enabled camera with the main tag wins wherever it stands in the list; otherwise the first
// enabled one is used, and null means there is none.
Camera* Renderer::MainCamera(World& world) {
    if (!adopted) AdoptExisting(world);
    Camera* first = nullptr;
    for (Camera* c : cameras) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag(Camera::kMainTag)) return c;
        if (!first) first = c;
    }
    return first;
}

void Renderer::AdoptExisting(World& world) {
    // Components enabled before the renderer was added never found it.
    adopted = true;
    // A depth-first walk with an explicit stack. Roots and children are pushed in reverse so they
    // pop in hierarchy order, which matters because that order decides the serials and the
    // fallback camera.
    std::vector<GameObject*> stack = world.Roots();
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skips the whole subtree, since the children of an inactive object are inactive in the
        // hierarchy too.
        if (!o->ActiveInHierarchy()) continue;
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            if (!c || !c->IsActiveAndEnabled()) continue;
            // A component goes into the first list whose type it matches, and into no other.
            if (auto* d = dynamic_cast<Drawable*>(c))
                Register(*d);
            else if (auto* m = dynamic_cast<SpriteMask*>(c))
                Register(*m);
            else if (auto* cam = dynamic_cast<Camera*>(c))
                Register(*cam);
            else if (auto* overlay = dynamic_cast<OverlayDrawable*>(c))
                Register(*overlay);
        }
        for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
    }
}

void Renderer::ResolveLayer(Drawable& d) {
    int index = layers.Find(d.sortingLayer);
    if (index < 0) {
        log::Warning("{}: sorting layer \"{}\" is not in {}; drawing it in \"{}\"", d.DescribeForLog(),
                     d.sortingLayer, SortingLayers::kFile, SortingLayers::kDefaultName);
        index = layers.DefaultIndex();
    }
    // Storing the fallback index also stops the warning from repeating each frame, as Draw
    // resolves a layer only while the index is negative.
    d.layerIndex = index;
}

// ---- The frame -------------------------------------------------------------

void Renderer::EndFrame(World& world) {
    if (!gpu) {
        // With no output the mask cache is still told that a frame has passed without drawing.
        masks.Idle();
        return;
    }
    // Made current each frame, since other code in the process may have switched contexts in
    // between.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
    if (!adopted) AdoptExisting(world);
    // Runs before Draw so that the target, the input's screen size and the geometry agree on one
    // size within the frame.
    UpdateOutputSize(world);
    Draw(world);
    // Copied here to decide on the texture sweep below.
    const bool covered = stats.covered;
    if (!options.headless) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &w, &h);
        gpu->target.BlitToWindow(w, h);
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
    } else {
        gpu->EndHeadlessFrame();
    }
    uint64_t frame = world.clock().FrameCount();
    // Under a covering overlay the world's textures go unused but are still
    // the world's: let go of now, the frame after it would have to make them
    // again (and draw without them while they are made).
    if (frame % kSweepEvery == 0 && !covered) gpu->textures.Sweep(frame, kTextureIdleFrames);
    if (frame % kSweepEvery == 0) gpu->pictures.Sweep();
}

void Renderer::UpdateOutputSize(World& world) {
    int w = outputWidth, h = outputHeight;
    if (!options.headless) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &w, &h);
    bool changed = w != gpu->target.Width() || h != gpu->target.Height();
    // A window can report a drawable of zero size, for example while minimised; the old target is
    // then kept.
    if (changed && w > 0 && h > 0) {
        std::string error;
        if (!gpu->target.Resize(w, h, error)) {
            log::Error("renderer: cannot resize to {}x{}: {}", w, h, error);
            // Keep the old size so the next frame tries again rather than drawing nowhere.
            gpu->target.Resize(outputWidth, outputHeight, error);
        } else {
            outputWidth = w;
            outputHeight = h;
        }
        // Resizing gives the target new storage, so the stencil kept from earlier frames is gone
        // and the masks must be drawn again.
        masks.Invalidate();
    }
    auto* input = world.GetSubsystem<Input>();
    Vec2 size = OutputSize();
    // Written only on a difference, so a steady size causes no call.
    if (input && input->ScreenSize() != size) input->SetScreenSize(size);
}

// Collects the frame first and touches the target last. Overlays are sorted up front because a
// covering one decides whether the world is drawn at all. Geometry then gathers in the frame
// builder, the world's before the overlays', and DrawPictures has to finish before SubmitBatches
// shows the textures it fills.
void Renderer::Draw(World& world) {
    GlApi& gl = gpu->gl;
    stats = {};
    TakePrewarmedTextures(world);
    gpu->target.Bind();
    // Clears obey the write masks, so both are opened fully before the target is cleared.
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.StencilMask(0xFF);
    gl.ClearStencil(0);
    Vec2 size = OutputSize();
    FrameBuilder& frame = gpu->frame;
    PixelRect region;
    const size_t firstOverlay = SortOverlays();
    stats.covered =
        firstOverlay < overlayScratch.size() && overlayScratch[firstOverlay].overlay->coversScreen;
    Camera* camera = stats.covered ? nullptr : MainCamera(world);
    if (stats.covered) {
        // Nothing of the world would show. The stencil is not cleared: it
        // still holds the masks, and what changes in them meanwhile waits in
        // the cache for the first frame the world shows again.
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        frame.Begin({{0, 0}, size}, 1, world.clock().FrameCount(), gpu->textures, &gpu->pictures);
        frame.FinishMasks({}, {});
    } else if (!camera) {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        masks.Idle();
        if (!warnedNoCamera) log::Warning("renderer: there is no active camera; nothing is drawn");
        // The warning appears once for each stretch without a camera; the flag is reset when a
        // camera is found again.
        warnedNoCamera = true;
        // Without overlays the cleared target is already the finished frame.
        if (overlays.empty()) return;
        // Only the overlays: the world pass is empty and shows nothing.
        frame.Begin({{0, 0}, size}, 1, world.clock().FrameCount(), gpu->textures, &gpu->pictures);
        frame.FinishMasks({}, {});
    } else {
        warnedNoCamera = false;
        // Pixels per world unit, from half the view's height: 1920 pixels and an orthographicSize
        // of 9.6 give 100. The lower bound keeps a zero size from dividing by zero.
        float ppu = size.y / (2 * std::max(camera->orthographicSize, 1e-4f));
        frame.Begin(camera->ViewBounds(size), ppu, world.clock().FrameCount(), gpu->textures, &gpu->pictures);

        // Forgetting the stencil before each update forces a full redraw of the masks, which gives
        // a reference to compare the reuse against.
        if (!options.reuseStencil) masks.Invalidate();
        StencilCache::Plan plan =
            masks.Update(frame.View(), ppu, size, world.clock().FrameCount(), gpu->textures);
        frame.FinishMasks(plan.inRegion, plan.whole);
        region = plan.region;

        Color bg = camera->backgroundColor;
        gl.ClearColor(bg.r, bg.g, bg.b, bg.a);
        // The stencil is cleared whole only when the plan asks for it; otherwise the marks of
        // unchanged masks stay in place.
        gl.Clear(GL_COLOR_BUFFER_BIT | (plan.clearAll ? GL_STENCIL_BUFFER_BIT : 0));
        // glClear respects the scissor, so only the marks inside the changed region are wiped. The
        // test goes off again so that later drawing is not cut to that rectangle.
        if (plan.clearRegion) {
            gl.Enable(GL_SCISSOR_TEST);
            gl.Scissor(plan.region.x, plan.region.y, plan.region.width, plan.region.height);
            gl.Clear(GL_STENCIL_BUFFER_BIT);
            gl.Disable(GL_SCISSOR_TEST);
        }

        sortScratch.clear();
        for (Drawable* d : drawables) {
            if (d->layerIndex < 0) ResolveLayer(*d);
            sortScratch.push_back({d->layerIndex, d->sortingOrder, d->serial, d});
        }
        // Layer first, then sorting order, then serial. Serials are unique, so the order is fully
        // fixed even though std::sort is not stable.
        std::sort(sortScratch.begin(), sortScratch.end(), [](const SortEntry& a, const SortEntry& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.serial < b.serial;
        });
        for (const SortEntry& e : sortScratch)
            world.Guard(e.drawable, "Draw", [&] { e.drawable->Draw(frame); });
        stats.drawables = sortScratch.size();
    }
    // The world's view, read before the overlay pass replaces it.
    Bounds2 view = frame.View();
    DrawOverlays(world, frame, size, firstOverlay);

    // Without a camera in this frame the cache's counts would describe an earlier one, so zeros
    // are reported.
    stats.masks = camera ? masks.OnScreen() : 0;
    stats.masksLookedAt = camera ? masks.LookedAt() : 0;
    stats.masksDrawn = frame.MasksDrawn();
    stats.culled = frame.CulledCount();
    stats.vertices = frame.Vertices().size();
    stats.pictures = frame.PicturesShown();
    DrawPictures();

    Vec2 half = view.Size() * 0.5f, centre = view.Center();
    // Set after DrawPictures, which overwrites the sprite program's view with each picture's own.
    // For a view from x = 2 to 10, half is 4 and the centre 6, so x = 10 gives 2.5 - 1.5 = 1, the
    // right edge.
    for (const GpuProgram* p : {&gpu->programs.sprite, &gpu->programs.mask}) {
        gl.UseProgram(p->id);
        gl.Uniform4f(p->view, 1 / half.x, 1 / half.y, -centre.x / half.x, -centre.y / half.y);
    }
    SubmitBatches(region, size);
}

// Fills overlayScratch from bottom to top and returns where drawing should start: the topmost
// overlay that covers the screen, or 0 if none does. With orders 0, 5 and 9, where 5 covers, the
// result is 1 and the overlay at 0 is skipped. A result of 0 is ambiguous, so Draw checks that
// entry's coversScreen itself.
size_t Renderer::SortOverlays() {
    overlayScratch.clear();
    for (OverlayDrawable* o : overlays) overlayScratch.push_back({o->sortingOrder, o->serial, o});
    std::sort(overlayScratch.begin(), overlayScratch.end(), [](const OverlayEntry& a, const OverlayEntry& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.serial < b.serial;
    });
    for (size_t i = overlayScratch.size(); i-- > 0;)
        if (overlayScratch[i].overlay->coversScreen) return i;
    return 0;
}

void Renderer::DrawOverlays(World& world, FrameBuilder& frame, Vec2 size, size_t first) {
    // Switches the builder to output pixels; whatever is added from here on belongs to the overlay
    // pass.
    frame.BeginOverlay(size);
    for (size_t i = first; i < overlayScratch.size(); ++i) {
        OverlayDrawable* o = overlayScratch[i].overlay;
        world.Guard(o, "DrawOverlay", [&] { o->DrawOverlay(frame, size); });
        // A picture left open (an overlay that threw, or forgot) must not take in the next one.
        frame.EndPicture();
    }
    stats.overlays = overlayScratch.size() - first;
}

size_t Renderer::PictureCount() const { return gpu ? gpu->pictures.Count() : 0; }

// Needed before each upload, since Render and SubmitBatches both write to whichever buffers are
// bound.
void Renderer::BindBuffers() {
    GlApi& gl = gpu->gl;
    if (gpu->vao) gl.BindVertexArray(gpu->vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
    // Without a vertex array object the layout is global state; set it again.
    if (!gpu->vao) SetVertexLayout(gl);
}

// Redraws the pictures whose texture no longer matches their content. It shares the vertex and
// index buffers with SubmitBatches, which is fine because that uploads its own data afterwards.
void Renderer::DrawPictures() {
    std::span<Picture::State* const> stale = gpu->frame.StalePictures();
    if (stale.empty()) return;
    GlApi& gl = gpu->gl;
    BindBuffers();
    gl.UseProgram(gpu->programs.sprite.id);
    for (Picture::State* p : stale) stats.pictureDrawCalls += gpu->pictures.Render(*p, gpu->programs.sprite);
    stats.picturesDrawn = stale.size();
    // Render leaves the last picture's framebuffer bound, along with its viewport; the frame
    // itself must go into the target.
    gpu->target.Bind();
}

// Draws the batches strictly in order, as later ones cover earlier ones and masks have to be in
// the stencil before the sprites that test it. GL state is tracked in local variables and changed
// only where a batch differs from the one before.
void Renderer::SubmitBatches(const PixelRect& region, Vec2 size) {
    GlApi& gl = gpu->gl;
    FrameBuilder& frame = gpu->frame;
    if (frame.Batches().empty()) return;
    BindBuffers();
    // Fresh storage each frame (same size), so the driver need not wait for
    // the previous frame's draws before we write.
    auto upload = [&](GLenum target, size_t& capacity, const void* data, size_t bytes) {
        // Grows at least twofold and never shrinks. Starting from 0, an upload of 1000 bytes
        // reserves 65536, one of 70000 then reserves 131072, and one of 300000 takes exactly
        // 300000.
        if (bytes > capacity) capacity = std::max<size_t>({bytes, capacity * 2, 64 * 1024});
        gl.BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        gl.BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    };
    upload(GL_ARRAY_BUFFER, gpu->vboBytes, frame.Vertices().data(), frame.Vertices().size_bytes());
    upload(GL_ELEMENT_ARRAY_BUFFER, gpu->iboBytes, frame.Indices().data(), frame.Indices().size_bytes());

    enum class Mode { Unset, Mask, None, Inside, Outside };
    // Unset equals no batch's mode, so the first batch sets up its program and stencil state in
    // full.
    Mode mode = Mode::Unset;
    uint32_t texture = UINT32_MAX;
    bool scissor = false;
    bool overlayView = false;
    for (const DrawBatch& b : frame.Batches()) {
        if (b.clipped != scissor) {
            scissor = b.clipped;
            if (scissor) {
                gl.Enable(GL_SCISSOR_TEST);
                gl.Scissor(region.x, region.y, region.width, region.height);
            } else {
                gl.Disable(GL_SCISSOR_TEST);
            }
        }
        // The mask flag takes precedence: a mask batch writes the stencil whatever its interaction
        // says.
        Mode want = b.mask                                                 ? Mode::Mask
                    : b.interaction == MaskInteraction::VisibleInsideMask  ? Mode::Inside
                    : b.interaction == MaskInteraction::VisibleOutsideMask ? Mode::Outside
                                                                           : Mode::None;
        if (want != mode) {
            if (want == Mode::Mask) {
                gl.UseProgram(gpu->programs.mask.id);
                // Masks leave colour alone and write 1 to the stencil for each fragment that the
                // shader does not discard. Overlapping masks write the same 1, so the result is
                // their union.
                gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                gl.Enable(GL_STENCIL_TEST);
                gl.StencilMask(0xFF);
                gl.StencilFunc(GL_ALWAYS, 1, 0xFF);
                gl.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            } else {
                // Program and write masks are the same for all sprite modes, so they are set only
                // on arriving from a mask or at the start. Going from Inside to Outside changes
                // just the stencil comparison.
                if (mode == Mode::Mask || mode == Mode::Unset) {
                    gl.UseProgram(gpu->programs.sprite.id);
                    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                    // Sprites may test the stencil but not write to it, or the marks kept for the
                    // next frame would be damaged.
                    gl.StencilMask(0x00);
                    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                }
                if (want == Mode::None) {
                    gl.Disable(GL_STENCIL_TEST);
                } else {
                    gl.Enable(GL_STENCIL_TEST);
                    // Masked pixels hold 1 and the rest 0, so Inside passes on 1 and Outside on
                    // everything else.
                    gl.StencilFunc(want == Mode::Inside ? GL_EQUAL : GL_NOTEQUAL, 1, 0xFF);
                }
            }
            mode = want;
        }
        if (b.overlay && !overlayView) {
            // Output pixels, origin bottom left, to clip space. Overlay
            // batches come last and are never masks, so the sprite program
            // is the one in use and the world's view is not needed again.
            overlayView = true;
            // Pixel 0 goes to -1 and pixel size.x to 1. The lower bound of 1 avoids a division by
            // zero.
            gl.Uniform4f(gpu->programs.sprite.view, 2 / std::max(size.x, 1.0f), 2 / std::max(size.y, 1.0f),
                         -1, -1);
        }
        DrawBatchTriangles(gl, b, texture);
        ++stats.drawCalls;
        if (b.mask) ++stats.maskDrawCalls;
    }
    // Put back because clears obey the scissor and the write masks, and DrawPictures clears its
    // textures in the next frame relying on this state.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_STENCIL_TEST);
    gl.StencilMask(0xFF);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// ---- Reading the frame back ---------------------------------------------------

Rgba8 Renderer::ReadPixel(int x, int y) {
    // A closed renderer answers with transparent black, just as a default Rgba8.
    if (!gpu) return {};
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
    return gpu->target.ReadPixel(x, y);
}

Image Renderer::ReadPixels() {
    Image image;
    // The image is still 0 by 0 here, so callers can test Empty().
    if (!gpu) return image;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
    gpu->target.Read(image);
    return image;
}

// Reads the target, not the window, so it works headless as well. Failures are logged and reported
// as false.
bool Renderer::SaveScreenshot(const std::filesystem::path& file) {
    if (!gpu) {
        log::Error("screenshot {}: the renderer is not open", file.string());
        return false;
    }
    Image image = ReadPixels();
    std::string error;
    if (!WritePng(image, file, error)) {
        log::Error("screenshot {}: {}", file.string(), error);
        return false;
    }
    log::Info("screenshot saved to {}", file.string());
    return true;
}

// Blocks until the driver has completed all the work given to it so far.
void Renderer::Finish() {
    if (!gpu) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
    gpu->gl.Finish();
}

}  // namespace engine
