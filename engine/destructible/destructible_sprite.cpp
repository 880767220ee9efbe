/*
 * Keeps a sprite's image, its alpha bitmap and the geometry traced from it in step while stamps
 * cut holes. Pixels that are loaded or handed over end in Adopt, which swaps everything in and
 * queues the sprite. Cut edits bitmap and image at once but merely records what changed;
 * ApplyChanges later retraces, lets a splitter divide the piece, reshapes the colliders and
 * finally lets the fixtures decide the body type. Image rows run from the top and bitmap rows from
 * the bottom, so every step between the two has to flip y.
 */
#include "engine/destructible/destructible_sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/destructible/destructible_collider.h"
#include "engine/destructible/destructible_splitter.h"
#include "engine/destructible/destructible_system.h"
#include "engine/destructible/fixture.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/frame_builder.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

// Clamps instead of rejecting, because SetPixels gets here without passing ValidSettings. A
// threshold of 300 becomes 255, and a NaN or infinite tolerance becomes 0.
ShapeSettings SettingsOf(const DestructibleSprite& s) {
    ShapeSettings out;
    // Clamped before the cast: 256 would otherwise wrap to 0 in a uint8_t.
    out.alphaThreshold = static_cast<uint8_t>(std::clamp(s.alphaThreshold, 1, 255));
    out.simplifyTolerance = std::isfinite(s.simplifyTolerance) ? std::max(0.0f, s.simplifyTolerance) : 0.0f;
    return out;
}

// No bounds check: x and yFromBottom must lie inside the image. In a 10 x 4 image, x 2 on the
// bottom row is row 3 from the top, so byte (3 * 10 + 2) * 4 = 128.
uint8_t* PixelAt(Image& image, int x, int yFromBottom) {
    const size_t row = static_cast<size_t>(image.height - 1 - yFromBottom);
    return &image.rgba[(row * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
}

// The alpha of premultiplied RGBA rows from the top, as a bitmap from the bottom.
AlphaBitmap AlphaOf(const Image& pixels) {
    AlphaBitmap alpha(pixels.width, pixels.height);
    for (int y = 0; y < alpha.Height(); ++y) {
        const uint8_t* row =
            &pixels.rgba[static_cast<size_t>(pixels.height - 1 - y) * static_cast<size_t>(pixels.width) * 4];
        uint8_t* out = alpha.Row(y);
        for (int x = 0; x < alpha.Width(); ++x) out[x] = row[4 * x + 3];
    }
    return alpha;
}

}  // namespace

// Refused input returns before Adopt, so the sprite keeps the pixels and state it had.
void DestructibleSprite::SetPixels(Image pixels, float pixelResolution, Vec2 bottomLeft) {
    // Written as a negated comparison so that NaN fails it too.
    if (!(pixelResolution > 0) || !std::isfinite(pixelResolution)) {
        log::Error("{}: pixels need a positive resolution, got {}", DescribeForLog(), pixelResolution);
        return;
    }
    // AlphaOf indexes the buffer by width and height alone, so the byte count must match exactly.
    // Negative sides count as 0.
    if (pixels.rgba.size() != static_cast<size_t>(std::max(0, pixels.width)) *
                                  static_cast<size_t>(std::max(0, pixels.height)) * 4) {
        log::Error("{}: pixels of {} x {} need {} bytes, got {}", DescribeForLog(), pixels.width,
                   pixels.height,
                   static_cast<size_t>(std::max(0, pixels.width)) *
                       static_cast<size_t>(std::max(0, pixels.height)) * 4,
                   pixels.rgba.size());
        return;
    }
    // The shape has to be built first, since the next line moves the pixels away.
    SpriteShape fresh(AlphaOf(pixels), SettingsOf(*this));
    Adopt(std::move(fresh), std::move(pixels), pixelResolution, bottomLeft);
}

// Writes the alpha into all four channels, so alpha 128 becomes 128, 128, 128, 128, then goes
// through SetPixels for the same checks and tracing setup.
void DestructibleSprite::SetAlpha(const AlphaBitmap& alpha, float pixelResolution, Vec2 bottomLeft) {
    Image pixels{
        alpha.Width(), alpha.Height(),
        std::vector<uint8_t>(static_cast<size_t>(alpha.Width()) * static_cast<size_t>(alpha.Height()) * 4)};
    for (int y = 0; y < alpha.Height(); ++y)
        for (int x = 0; x < alpha.Width(); ++x) {
            uint8_t* p = PixelAt(pixels, x, y);
            p[0] = p[1] = p[2] = p[3] = alpha.At(x, y);  // white, premultiplied
        }
    SetPixels(std::move(pixels), pixelResolution, bottomLeft);
}

void DestructibleSprite::Adopt(SpriteShape newShape, Image pixels, float pixelResolution, Vec2 bottomLeft) {
    shape = std::move(newShape);
    image.Assign(std::move(pixels));
    resolution = pixelResolution;
    origin = bottomLeft;
    loaded = true;
    // Pixels from code also revive a sprite whose own file could not be loaded.
    loadFailed = false;
    // A cut belonged to the old pixels. With the flag down, the next ApplyChanges traces the new
    // ones without running the splitter.
    pendingCut = false;
    MarkPending();
    RebuildColliders();
}

// Tests every field before returning, so several bad ones are reported in one go. The negated
// comparisons also catch NaN.
bool DestructibleSprite::ValidSettings() {
    bool ok = true;
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        log::Error("{}: field 'pixelsPerUnit' must be a positive number, got {}", DescribeForLog(),
                   pixelsPerUnit);
        ok = false;
    }
    if (alphaThreshold < 1 || alphaThreshold > 255) {
        log::Error("{}: field 'alphaThreshold' must be from 1 to 255, got {}", DescribeForLog(),
                   alphaThreshold);
        ok = false;
    }
    if (!(simplifyTolerance >= 0) || !std::isfinite(simplifyTolerance)) {
        log::Error("{}: field 'simplifyTolerance' must be 0 or more pixels, got {}", DescribeForLog(),
                   simplifyTolerance);
        ok = false;
    }
    return ok;
}

// A failed load is not tried again until Adopt clears loadFailed. When no sprite is named, Load
// returns without setting that flag, so later calls look again.
bool DestructibleSprite::EnsureLoaded() {
    if (loaded) return true;
    if (loadFailed) return false;
    return Load();
}

bool DestructibleSprite::Load() {
    std::string path = sprite;
    // Stays null unless the path came from the SpriteRenderer; only then are its colour and
    // sorting copied and the renderer switched off.
    SpriteRenderer* takeOver = nullptr;
    if (path.empty())
        if (auto* r = GetComponent<SpriteRenderer>(); r && !r->SpritePath().empty()) {
            path = r->SpritePath();
            takeOver = r;
        }
    // Nothing named yet: code may still hand pixels over.
    if (path.empty()) return false;
    loadFailed = true;  // until it worked, so a bad sprite is reported once
    if (!ValidSettings()) return false;
    Renderer* renderer = world().GetSubsystem<Renderer>();
    if (!renderer) {
        log::Error("{}: cannot read sprite '{}': the world has no Renderer", DescribeForLog(), path);
        return false;
    }
    auto source = renderer->Sprites().Get(path);
    if (!source || !source->valid) {
        log::Error("{}: field 'sprite': cannot read '{}'", DescribeForLog(), path);
        return false;
    }
    const Vec2 size = source->WorldSize();
    // The longer side decides the raster size: 2 x 1 units at 100 pixels a unit ask for a side of
    // 200.
    const float longest = std::max(size.x, size.y) * pixelsPerUnit;
    if (!(longest >= 1)) {
        log::Error("{}: field 'pixelsPerUnit': {} pixels a unit leaves '{}' ({} x {} units) without a pixel",
                   DescribeForLog(), pixelsPerUnit, path, size.x, size.y);
        return false;
    }
    std::string error;
    SpriteRasters& rasters = DestructibleSystem::Of(world()).Rasters();
    const int side = static_cast<int>(std::lround(longest));
    const Image* drawn = rasters.Get(*source, side, error);
    if (!drawn) {
        log::Error("{}: field 'sprite': cannot draw '{}': {}", DescribeForLog(), path, error);
        return false;
    }
    Image pixels = *drawn;  // this sprite's own, to be cut
    // A PNG comes at its own size, and the raster side is capped: the
    // resolution is what the pixels turned out to be.
    const float actual = size.x > 0 ? static_cast<float>(pixels.width) / size.x : pixelsPerUnit;
    // Done after the picture was read and drawn, so the failures above leave the SpriteRenderer as
    // it was.
    if (takeOver) {
        color = takeOver->color;
        SetSortingLayer(takeOver->SortingLayer());
        sortingOrder = takeOver->sortingOrder;
        takeOver->SetEnabled(false);  // this draws it now
    }
    // Sizes that cannot be traced normally go through SetPixels and its checks instead of the
    // shared trace, and loaded tells whether it took them.
    if (!(actual > 0) || !std::isfinite(actual) || pixels.width <= 0 || pixels.height <= 0) {
        SetPixels(std::move(pixels), actual, source->LocalMin());  // says what is wrong
        return loaded;
    }
    // Traced once per picture, size and settings, like the raster itself.
    SpriteShape traced =
        rasters.TracedShape(*source, side, SettingsOf(*this), [&] { return AlphaOf(*drawn); });
    Adopt(std::move(traced), std::move(pixels), actual, source->LocalMin());
    return loaded;
}

// Brings just the outlines up to date; splitting, colliders and fixtures wait for ApplyChanges. If
// loading fails, the shape is returned as it stands.
const SpriteShape& DestructibleSprite::Shape() {
    EnsureLoaded();
    if (loaded && !shape.Traced()) {
        shape.Update();
        ++rebuilds;
    }
    return shape;
}

// At 100 pixels a unit with the origin at (-1, -0.5), pixel (100, 50) lands on local (0, 0).
Affine2 DestructibleSprite::PixelToLocal() const {
    const float s = 1.0f / resolution;
    return {s, 0, 0, s, origin.x, origin.y};
}

Affine2 DestructibleSprite::PixelToWorld() const { return transform().LocalToWorld() * PixelToLocal(); }

Bounds2 DestructibleSprite::WorldBounds() const {
    const Affine2 m = PixelToWorld();
    const float w = static_cast<float>(shape.Bitmap().Width()),
                h = static_cast<float>(shape.Bitmap().Height());
    // All four corners are needed, because under rotation any of them may be the outermost.
    const Vec2 corners[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})};
    return Bounds2::Around(corners);
}

bool DestructibleSprite::IsOpaqueAt(Vec2 worldPoint) const {
    const Vec2 p = PixelToWorld().Inverse().Apply(worldPoint);
    // Checked before the casts, as converting NaN or infinity to int is undefined.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // Floor, not truncation: -0.2 must become pixel -1, outside the bitmap, and not pixel 0.
    return shape.IsOpaque(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

double DestructibleSprite::SolidArea() {
    // Must come before resolution is read, since Shape may load the sprite and so set it. 5000
    // solid pixels at 100 a unit give 0.5.
    const double a = Shape().Area();
    return a / (static_cast<double>(resolution) * resolution);
}

// Lowers alpha by the mask's cover, where 0 leaves a pixel alone and 255 removes it. It does not
// load the sprite; CutCircle and CutImage do that first, because their stamps need the bitmap's
// size and transform.
bool DestructibleSprite::Cut(const StampMask& mask) {
    if (!loaded || mask.box.Empty()) return false;
    AlphaBitmap& alpha = shape.EditBitmap();
    Image& pixels = image.EditPixels();
    const PixelBox box = mask.box.Intersect(alpha.Bounds());
    // Starts inside out, with the minimum at the far edge, so that it stays empty if no pixel
    // changes.
    int x0 = box.x1, y0 = box.y1, x1 = box.x0, y1 = box.y0;  // of the pixels changed
    const size_t stride = static_cast<size_t>(mask.box.Width());
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* row = alpha.Row(y);
        // Indexed from the mask's own box, not the clipped one: with mask.box.x0 at -3, bitmap
        // column 0 reads cover 3.
        const uint8_t* cover = mask.cover.data() + static_cast<size_t>(y - mask.box.y0) * stride;
        uint8_t* rgba = PixelAt(pixels, 0, y);
        // Both ends are inclusive, and first > last means the row is unchanged so far.
        int first = box.x1, last = box.x0 - 1;
        for (int x = box.x0; x < box.x1; ++x) {
            const unsigned c = cover[x - mask.box.x0], a = row[x];
            if (c == 255) {
                // The middle of a hole, where every pixel goes whole: no
                // division, and the changed box from the span's first and
                // last pixel left.
                int end = x + 1;
                while (end < box.x1 && cover[end - mask.box.x0] == 255) ++end;
                // Pixels already clear at either end are trimmed off: alphas 0, 0, 9, 0, 7, 0
                // shrink to the span 2 to 5, end excluded, and a span that is clear throughout
                // adds nothing to the changed box.
                int from = x, to = end;
                while (from < to && row[from] == 0) ++from;
                while (to > from && row[to - 1] == 0) --to;
                for (int k = from; k < to; ++k)
                    if (row[k] != 0) {
                        row[k] = 0;
                        std::fill_n(rgba + 4 * static_cast<size_t>(k), 4, uint8_t{0});
                    }
                if (from < to) {
                    first = std::min(first, from);
                    last = to - 1;
                }
                // The loop's own ++x then moves on to end, the first pixel after the run.
                x = end - 1;
                continue;
            }
            if (c == 0 || a == 0) continue;
            // Adding 127 rounds to the nearest: alpha 200 under cover 128 keeps (200 * 127 + 127)
            // / 255 = 100.
            const unsigned kept = (a * (255 - c) + 127) / 255;
            // Light cover on faint alpha can round back to the same value, such as alpha 1 under
            // cover 100; such a pixel must not count as a change.
            if (kept == a) continue;
            row[x] = static_cast<uint8_t>(kept);
            // Premultiplied: the colour fades with the alpha.
            uint8_t* p = rgba + 4 * static_cast<size_t>(x);
            if (kept == 0) {
                // What the division gives a pixel cut away whole, without it.
                std::fill_n(p, 4, uint8_t{0});
            } else {
                // Scales by new over old alpha, so a must still be the old value: 150 at alpha 200
                // becomes 75 at alpha 100. The test for a == 0 above rules out dividing by zero.
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * kept + a / 2) / a);
                p[3] = static_cast<uint8_t>(kept);
            }
            first = std::min(first, x);
            last = x;
        }
        if (first > last) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        // Rows are visited upwards, so the latest changed row is the highest.
        y1 = y + 1;
    }
    const PixelBox changed{x0, y0, x1, y1};
    // Nothing is marked or queued for a stamp that changed nothing, so a miss costs no retrace.
    if (changed.Empty()) return false;
    shape.MarkChanged(changed);
    // The box flips to rows from the top: in a bitmap 100 high, rows 10 to 30 become top row 70
    // with height 20.
    image.MarkDirty({changed.x0, alpha.Height() - changed.y1, changed.Width(), changed.Height()});
    pendingCut = true;
    MarkPending();
    return true;
}

bool DestructibleSprite::CutCircle(Vec2 worldCentre, float worldRadius) {
    if (!EnsureLoaded()) return false;
    return Cut(CircleStamp(shape.Bitmap().Width(), shape.Bitmap().Height(), PixelToWorld(), worldCentre,
                           worldRadius));
}

bool DestructibleSprite::CutImage(const AlphaBitmap& shapeAlpha, const Affine2& shapeToWorld) {
    if (!EnsureLoaded()) return false;
    return Cut(ImageStamp(shape.Bitmap().Width(), shape.Bitmap().Height(), PixelToWorld(), shapeAlpha,
                          shapeToWorld));
}

// Also runs without changed pixels, because a fixture that was enabled or disabled queues the
// sprite just to have its hold looked at again.
void DestructibleSprite::ApplyChanges() {
    if (!EnsureLoaded()) return;
    const bool cut = pendingCut;
    // Lowered before any other work, so a cut made by a callback along the way raises it again and
    // is kept for the next pass.
    pendingCut = false;
    if (!shape.HasChanges()) {
        ApplyFixtures();
        return;
    }
    // Where the body's centre of mass was, for the velocities of pieces.
    const Vec2 before = PixelToWorld().Apply(shape.Centroid());
    shape.Update();
    ++rebuilds;
    FinishRebuild(cut, before);
}

// Splits whether or not a cut was pending, and has the colliders rebuilt instead of reshaped.
void DestructibleSprite::RebuildFromScratch() {
    if (!EnsureLoaded()) return;
    const Vec2 before = PixelToWorld().Apply(shape.Centroid());
    pendingCut = false;
    shape.RebuildAll();
    ++rebuilds;
    FinishRebuild(true, before, true);
}

// The order matters: the split comes first so that colliders and fixtures are handled for what is
// left of this piece.
void DestructibleSprite::FinishRebuild(bool split, Vec2 before, bool fromScratch) {
    if (split)
        if (auto* splitter = GetComponent<DestructibleSplitter>();
            splitter && splitter->IsActiveAndEnabled()) {
            splitter->Split(*this, before);
            // The split may leave this object marked for destruction; then there is nothing more
            // to bring up to date.
            if (gameObject().DestroyPending()) return;
        }
    if (fromScratch)
        RebuildColliders();
    else
        for (DestructibleCollider* c : Colliders()) c->Reshape();
    ApplyFixtures();
}

void DestructibleSprite::MarkPending() {
    // Before the first OnEnable there is no system, and the request is dropped; OnEnable queues
    // the sprite itself.
    if (system) system->MarkPending(*this);
}

void DestructibleSprite::RebuildColliders() {
    for (DestructibleCollider* c : Colliders()) c->Rebuild();
}

std::vector<DestructibleCollider*> DestructibleSprite::Colliders() const {
    std::vector<DestructibleCollider*> out;
    for (DestructibleCollider* c : gameObject().GetComponentsInChildren<DestructibleCollider>(true))
        if (c->Sprite() == this) out.push_back(c);
    return out;
}

std::vector<Fixture*> DestructibleSprite::Fixtures() const {
    std::vector<Fixture*> out;
    // The search goes through children too, so fixtures whose nearest sprite is another one are
    // filtered out.
    for (Fixture* f : gameObject().GetComponentsInChildren<Fixture>())
        if (f->IsActiveAndEnabled() && f->Sprite() == this) out.push_back(f);
    return out;
}

// One attached fixture is enough to make the body static. The body is made dynamic only on the
// change from held to not held, which pinned remembers.
void DestructibleSprite::ApplyFixtures() {
    bool held = false;
    for (Fixture* f : Fixtures()) {
        // Called for every fixture, even once held is true, because Check also detaches fixtures
        // and updates their joints.
        f->Check(*this);
        held = held || f->Attached();
    }
    Rigidbody2D* body = GetComponent<Rigidbody2D>();
    if (held) {
        pinned = true;
        if (body && body->bodyType != BodyType::Static) body->SetBodyType(BodyType::Static);
        return;
    }
    if (!pinned) return;  // never held: its body is the level's to decide
    // Cleared so that the release happens once; later passes leave the body type alone.
    pinned = false;
    // A body carried by a parent's rigidbody falls with that, not alone.
    if (!body && gameObject().Parent() && gameObject().Parent()->GetComponentInParent<Rigidbody2D>()) return;
    if (!body) body = gameObject().AddComponent<Rigidbody2D>();
    body->SetBodyType(BodyType::Dynamic);
    body->WakeUp();
}

// Works the other way round from Cut: the bitmap is already right and the image follows. Partly
// transparent pixels keep their colour, and the whole clipped box is marked for upload.
void DestructibleSprite::SyncImage(const PixelBox& box) {
    const AlphaBitmap& alpha = shape.Bitmap();
    const PixelBox b = box.Intersect(alpha.Bounds());
    if (b.Empty()) return;
    Image& pixels = image.EditPixels();
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            if (alpha.At(x, y) == 0) std::fill_n(PixelAt(pixels, x, y), 4, uint8_t{0});
    image.MarkDirty({b.x0, alpha.Height() - b.y1, b.Width(), b.Height()});
}

void DestructibleSprite::Awake() { EnsureLoaded(); }

void DestructibleSprite::OnEnable() {
    // Has to be set before MarkPending, which does nothing without it.
    system = &DestructibleSystem::Of(world());
    system->Add(*this);
    // A sprite that appears is traced and its fixtures applied at the next flush.
    MarkPending();
    Drawable::OnEnable();
}

void DestructibleSprite::Start() {
    // A failed load has already logged its reason, so this warns only when no source was found and
    // no code supplied pixels.
    if (!loaded && !loadFailed)
        log::Warning("{} has nothing to show: set its 'sprite' field or give it a SpriteRenderer",
                     DescribeForLog());
}

void DestructibleSprite::OnDisable() {
    // The pointer and pendingCut are kept. A cut made while disabled is skipped by the flush and
    // applied after OnEnable queues the sprite again.
    if (system) system->Remove(*this);
    Drawable::OnDisable();
}

void DestructibleSprite::Draw(FrameBuilder& frame) {
    // Drawing needs no traced outlines, so a hole is visible before the geometry catches up.
    if (!loaded || image.Width() == 0) return;
    const uint32_t texture = frame.TextureFor(image);
    if (!texture) return;
    const Affine2 m = PixelToWorld();
    const float w = static_cast<float>(image.Width()), h = static_cast<float>(image.Height());
    // Texture rows run from the top.
    const Vec2 corners[4] = {m.Apply({0, h}), m.Apply({w, h}), m.Apply({w, 0}), m.Apply({0, 0})};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    frame.AddQuad(texture, corners, uvs, color);
}

DestructibleSprite* DestructibleSpriteOf(const Collider2D& collider) {
    return collider.gameObject().GetComponentInParent<DestructibleSprite>();
}

}  // namespace engine
