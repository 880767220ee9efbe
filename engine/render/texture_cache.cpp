/*
 * Keeps GL textures for sprites, at one or more raster sizes each, and for images whose pixels
 * change at run time. A sprite's first raster is drawn at once on the calling thread; further
 * sizes go to worker threads while the nearest existing raster is shown. The threads only make
 * pixels: every GL call happens in TextureCache's own methods, on the caller's thread.
 * TakeFinished, called with each frame's number, uploads what the workers finished, and Sweep
 * deletes what has gone unused.
 */
#include "engine/render/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/log/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/sprite_raster.h"

namespace engine {
namespace {

// Leaves the new texture bound. Without mipmaps the minifying filter must be set to GL_LINEAR,
// because GL's default one needs mipmaps and the texture would count as incomplete.
uint32_t Upload(const GlApi& gl, const Image& image, bool mipmaps) {
    GLuint id = 0;
    gl.GenTextures(1, &id);
    gl.BindTexture(GL_TEXTURE_2D, id);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  image.rgba.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        gl.GenerateMipmap(GL_TEXTURE_2D);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

}  // namespace

// Bytes of textures drawn on the worker that one frame uploads at most
// (always one, however big): uploads cost the main thread too.
constexpr size_t kUploadBudget = size_t{4} << 20;

// Draws sprites into pixels on threads of its own. Each job carries a copy of
// its sprite, so nothing it reads changes under it.
class TextureCache::Worker {
  public:
    // Carries the format and path along with the pixels, so the result can be uploaded or its
    // failure logged without going back to the sprite.
    struct Done {
        uint32_t spriteId = 0;
        int side = 0;
        SpriteFormat format = SpriteFormat::Svg;
        std::string path;
        Image image;
        std::string error;  // empty: drawn
    };

    // The threads start in the body, when every member, `stopping` included, has been initialised;
    // Run reads them straight away.
    Worker() {
        for (int i = 0; i < kThreads; ++i) threads.emplace_back([this] { Run(); });
    }
    ~Worker() {
        {
            // Set under the mutex, so a thread that has just checked the flag but is not yet
            // asleep cannot miss the wake-up. A job being drawn is finished first; jobs still
            // queued are dropped.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }

    void Add(const Sprite& sprite, int side) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back({sprite, side});
        }
        wake.notify_one();
    }

    // Moves out what is done; with `waitFor`, first waits until the job for
    // that sprite and side is among it.
    void Take(std::vector<Done>& out, const Pending* waitFor) {
        std::unique_lock lock(mutex);
        // The job waited for must have been added and its result not yet taken, or this waits for
        // ever. IsPending entries meet that: they are removed only when their result is used, and
        // unused results are put back.
        if (waitFor)
            finished.wait(lock, [&] {
                return std::any_of(done.begin(), done.end(), [&](const Done& d) {
                    return d.spriteId == waitFor->spriteId && d.side == waitFor->side;
                });
            });
        for (Done& d : done) out.push_back(std::move(d));
        done.clear();
    }

    // Gives back what is not to be handed over yet.
    void PutBack(std::vector<Done>& early) {
        // What is put back satisfies a later Take at once, without being drawn again.
        if (early.empty()) return;
        std::lock_guard lock(mutex);
        for (Done& d : early) done.push_back(std::move(d));
        early.clear();
    }

  private:
    static constexpr int kThreads = 2;
    struct Job {
        Sprite sprite;
        int side;
    };

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) return;
                // The job is moved out under the lock and drawn after it is released, so Add and
                // Take do not wait for a raster, and both threads can draw at the same time.
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Done d{job.sprite.id, job.side, job.sprite.format, job.sprite.path, {}, {}};
            // An empty error means success to the reader of the result, so a failure that gave no
            // reason must be given one here.
            if (!RasteriseSprite(job.sprite, job.side, d.image, d.error) && d.error.empty())
                d.error = "not drawn";
            {
                std::lock_guard lock(mutex);
                done.push_back(std::move(d));
            }
            // Take's waiter checks for one particular job, so it is woken after each result and
            // goes back to sleep if this was another.
            finished.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, finished;
    std::deque<Job> jobs;
    std::vector<Done> done;
    std::vector<std::thread> threads;
    bool stopping = false;
};

TextureCache::TextureCache(const GlApi& gl) : gl(gl) {}

TextureCache::~TextureCache() {
    // Joins the threads before anything else is torn down.
    worker.reset();
    for (size_t i = 0; i < dynamicIds.size(); ++i) {
        gl.DeleteTextures(1, &dynamicIds[i]);
        // The image may outlive this cache; with its texture name zeroed, it is uploaded afresh
        // instead of being drawn with a deleted texture.
        if (auto st = dynamics[i].lock()) st->texture = 0;
    }
    for (auto& [id, rasters] : bySprite)
        for (auto& e : rasters.entries) gl.DeleteTextures(1, &e.texture.id);
    if (white) gl.DeleteTextures(1, &white);
}

uint32_t TextureCache::White() {
    if (!white) {
        Image pixel{1, 1, {255, 255, 255, 255}};
        white = Upload(gl, pixel, false);
    }
    return white;
}

TextureCache::Texture TextureCache::ForSprite(const Sprite& sprite, float screenPixels, uint64_t frame) {
    if (!sprite.valid) return {};
    // A degenerate transform must not look like a size no raster serves.
    if (std::isnan(screenPixels) || screenPixels < 0) screenPixels = 0;
    // Brings an infinite size below the 1e30 upper limit of the largest raster, so that some
    // raster can serve it.
    screenPixels = std::min(screenPixels, 1e29f);
    // Shortcut for the same sprite asked for repeatedly at similar sizes: no map lookup and no
    // search. lastEntry points into a vector, so whatever inserts or erases entries must clear it.
    if (lastEntry && sprite.id == lastSprite && screenPixels >= lastLow && screenPixels <= lastHigh) {
        lastEntry->lastUsed = frame;
        return lastEntry->texture;
    }
    Rasters& rasters = bySprite[sprite.id];
    if (rasters.failed) return {};
    Entry* chosen = nullptr;
    float low = 0, high = 0;
    for (Entry& e : rasters.entries) {
        AcceptedSizes(sprite, e, low, high);
        if (screenPixels >= low && screenPixels <= high) {
            chosen = &e;
            break;
        }
    }
    if (!chosen && !rasters.entries.empty()) {
        // Drawn with the nearest raster it has until the worker has drawn
        // this size: the smallest one bigger, or else the biggest.
        const int side = SideFor(sprite, screenPixels);
        // The size is wanted again every frame until its raster arrives, so without the pending
        // check each frame would queue the same job.
        if (!IsPending(sprite.id, side)) Ask(sprite, side, frame, false);
        // Entries run smallest first, so the last is the fallback. With rasters of 64 and 256, a
        // size of 70 needs step 96 and borrows the 256; a size of 300 needs 384 and also gets the
        // 256, stretched.
        Entry* nearest = &rasters.entries.back();
        for (Entry& e : rasters.entries)
            if (e.side >= side) {
                nearest = &e;
                break;
            }
        nearest->lastUsed = frame;
        return nearest->texture;
    }
    // There is no raster at all to show meanwhile, so this one is drawn now, at the cost of a
    // stall. Prewarm ahead of time avoids it.
    if (!chosen) {
        chosen = Create(sprite, rasters, screenPixels);
        if (!chosen) return {};
        AcceptedSizes(sprite, *chosen, low, high);
    }
    chosen->lastUsed = frame;
    lastSprite = sprite.id;
    lastLow = low;
    lastHigh = high;
    lastEntry = chosen;
    return chosen->texture;
}

void TextureCache::AcceptedSizes(const Sprite& sprite, const Entry& e, float& low, float& high) {
    // A PNG has one raster; its mipmaps take care of drawing it small.
    if (sprite.format == SpriteFormat::Png) {
        low = -1;
        high = 1e30f;
        return;
    }
    auto side = static_cast<float>(e.side);
    // An SVG raster serves sizes from half its side up to its side: 64 takes 32 to 64, and 70
    // calls for 96. The ends are open, so the smallest step also takes 0 and the largest takes
    // anything bigger. Neighbouring ranges overlap, so small zoom changes do not switch rasters.
    low = e.side <= kMinRasterSide ? -1 : side / 2;
    high = e.side >= kMaxRasterSide ? 1e30f : side;
}

int TextureCache::SideFor(const Sprite& sprite, float screenPixels) {
    // A PNG has no steps; 0 is the one side its jobs are queued and matched under.
    return sprite.format == SpriteFormat::Svg ? RasterBucket(screenPixels) : 0;
}

TextureCache::Entry* TextureCache::Create(const Sprite& sprite, Rasters& rasters, float screenPixels) {
    int side = SideFor(sprite, screenPixels);
    Image image;
    std::string error;
    if (!RasteriseSprite(sprite, side, image, error)) {
        // Remembered so that later calls return no texture at once, without drawing or logging
        // again.
        rasters.failed = true;
        log::Error("sprite {}: cannot be drawn: {} ({})", sprite.path, error, sprite.file.string());
        return nullptr;
    }
    return Insert(sprite, rasters, image, side);
}

TextureCache::Entry* TextureCache::Insert(const Sprite& sprite, Rasters& rasters, const Image& image,
                                          int side) {
    bool mipmaps = sprite.format == SpriteFormat::Png;
    Entry e;
    e.texture = {Upload(gl, image, mipmaps), image.width, image.height};
    // For an SVG, the step asked for, not the image's side: the rasteriser
    // may round a side down, and the step is what the search compares with.
    e.side = sprite.format == SpriteFormat::Svg ? side : std::max(image.width, image.height);
    e.bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    // The mipmap chain adds about a third: a 256 x 256 PNG counts 262144 + 87381 = 349525 bytes.
    if (mipmaps) e.bytes += e.bytes / 3;
    // Kept smallest first, so the search above finds the tightest fit.
    auto at = std::find_if(rasters.entries.begin(), rasters.entries.end(),
                           [&](const Entry& other) { return other.side > e.side; });
    at = rasters.entries.insert(at, e);
    lastEntry = nullptr;  // the insert may have moved every entry
    lastSprite = 0;
    // Good only until the sprite's entries next change, as another insert or a sweep can move
    // them.
    return &*at;
}

uint32_t TextureCache::ForDynamic(DynamicImage& image) {
    DynamicImage::State& st = *image.Shared();
    const Image& px = st.pixels;
    // GL reads width x height x 4 bytes whatever the buffer holds, so a short buffer is refused
    // here rather than read past its end.
    if (px.Empty() || px.rgba.size() < static_cast<size_t>(px.width) * static_cast<size_t>(px.height) * 4)
        return 0;
    if (!st.texture || st.resized) {
        if (st.texture) {
            gl.BindTexture(GL_TEXTURE_2D, st.texture);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          px.rgba.data());
        } else {
            st.texture = Upload(gl, px, false);
            // Held weakly, with the texture name kept at the same index in dynamicIds: once the
            // image is gone, that is the only place left to learn which texture to delete.
            dynamics.push_back(image.Shared());
            dynamicIds.push_back(st.texture);
        }
        st.lastUploadBytes = px.rgba.size();
        st.uploadedBytes += st.lastUploadBytes;
        st.resized = false;
        // The whole image has just gone up, which covers any rectangle marked as changed.
        st.dirty = {};
        return st.texture;
    }
    st.lastUploadBytes = 0;
    if (!st.dirty.Empty()) {
        const ImageRect& d = st.dirty;
        gl.BindTexture(GL_TEXTURE_2D, st.texture);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Rows of the changed rectangle straight out of the whole image.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, px.width);
        // In an image 100 wide, a rectangle at (10, 2) starts at byte (2 * 100 + 10) * 4 = 840.
        const uint8_t* first = px.rgba.data() + (static_cast<size_t>(d.y) * px.width + d.x) * 4;
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, d.x, d.y, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, first);
        // Back to the default; this setting is global to the context, and Upload would otherwise
        // read other images with this one's row length.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        st.lastUploadBytes = static_cast<uint64_t>(d.width) * d.height * 4;
        st.uploadedBytes += st.lastUploadBytes;
        st.dirty = {};
    }
    return st.texture;
}

void TextureCache::Sweep(uint64_t frame, uint64_t idleFrames) {
    for (size_t i = 0; i < dynamics.size();) {
        if (dynamics[i].expired()) {
            gl.DeleteTextures(1, &dynamicIds[i]);
            // The last element fills the gap in both lists alike, keeping their indices paired;
            // `i` stays put, because the element moved in has not been checked.
            dynamics[i] = std::move(dynamics.back());
            dynamics.pop_back();
            dynamicIds[i] = dynamicIds.back();
            dynamicIds.pop_back();
        } else {
            ++i;
        }
    }
    for (auto& [id, rasters] : bySprite) {
        auto& list = rasters.entries;
        // With idleFrames 60, a raster last used in frame 100 goes in frame 161. Adding on the
        // left avoids the unsigned wrap a subtraction could give. Kept rasters do not expire.
        auto idle = [&](const Entry& e) { return !e.kept && e.lastUsed + idleFrames < frame; };
        // The GL names are deleted before remove_if, which overwrites the entries it drops.
        for (auto& e : list)
            if (idle(e)) gl.DeleteTextures(1, &e.texture.id);
        list.erase(std::remove_if(list.begin(), list.end(), idle), list.end());
    }
    lastEntry = nullptr;
    lastSprite = 0;
}

TextureStats TextureCache::Stats() const {
    TextureStats stats;
    // Images already gone are not counted, even if their textures await the next Sweep; nor is the
    // white pixel.
    for (size_t i = 0; i < dynamics.size(); ++i)
        if (auto st = dynamics[i].lock()) {
            ++stats.count;
            stats.bytes += st->pixels.rgba.size();
        }
    for (const auto& [id, rasters] : bySprite)
        for (const auto& e : rasters.entries) {
            ++stats.count;
            stats.bytes += e.bytes;
        }
    return stats;
}

std::vector<int> TextureCache::RasterSides(uint32_t spriteId) const {
    std::vector<int> sides;
    auto it = bySprite.find(spriteId);
    if (it != bySprite.end())
        for (const auto& e : it->second.entries) sides.push_back(e.side);
    return sides;
}

bool TextureCache::IsPending(uint32_t spriteId, int side) const {
    return std::any_of(pending.begin(), pending.end(),
                       [&](const Pending& p) { return p.spriteId == spriteId && p.side == side; });
}

void TextureCache::Ask(const Sprite& sprite, int side, uint64_t frame, bool keep) {
    // The threads start with the first job. A non-empty `pending` therefore means there is a
    // worker, which TakeFinished relies on.
    if (!worker) worker = std::make_unique<Worker>();
    pending.push_back({sprite.id, side, frame, keep});
    worker->Add(sprite, side);
}

void TextureCache::Prewarm(const Sprite& sprite, float screenPixels, bool keep) {
    if (!sprite.valid) return;
    Rasters& rasters = bySprite[sprite.id];
    if (rasters.failed) return;
    const int side = SideFor(sprite, screenPixels);
    for (Entry& e : rasters.entries) {
        float low = 0, high = 0;
        AcceptedSizes(sprite, e, low, high);
        if (screenPixels >= low && screenPixels <= high) {
            // Keeping is only ever switched on: a later call without `keep` does not undo an
            // earlier one.
            e.kept = e.kept || keep;
            return;
        }
    }
    for (Pending& p : pending) {
        if (p.spriteId != sprite.id) continue;
        // An entry with only its side filled in, to ask which sizes the raster on its way will
        // serve.
        Entry coming;
        coming.side = p.side;
        float low = 0, high = 0;
        AcceptedSizes(sprite, coming, low, high);
        if (p.side == side || (screenPixels >= low && screenPixels <= high)) {
            p.keep = p.keep || keep;
            return;
        }
    }
    // Stamped with the frame last given to TakeFinished, so under NextFrame the job is due as soon
    // as that is called with a higher number.
    Ask(sprite, side, currentFrame, keep);
}

void TextureCache::TakeFinished(uint64_t frame) {
    currentFrame = frame;
    if (pending.empty()) return;
    std::vector<Worker::Done> done;
    // Waits for the workers if it must, so which frame a raster appears in does not depend on how
    // fast they are. Take brings everything finished, so a job may already be in hand.
    if (handOver == HandOver::NextFrame) {
        // Everything asked for before this frame is handed over now.
        for (const Pending& p : pending)
            if (p.askedAt < frame) {
                const bool have = std::any_of(done.begin(), done.end(), [&](const Worker::Done& d) {
                    return d.spriteId == p.spriteId && d.side == p.side;
                });
                if (!have) worker->Take(done, &p);
            }
    } else {
        worker->Take(done, nullptr);
    }
    // In the order asked for, so the same frames upload the same textures;
    // past a budget a frame leaves the rest to the next (what is kept for
    // the run comes from the loading screen, and goes up at once).
    size_t uploaded = 0;
    for (size_t i = 0; i < pending.size();) {
        // A copy, since the element is erased below while its values are still needed.
        const Pending p = pending[i];
        auto d = std::find_if(done.begin(), done.end(), [&](const Worker::Done& r) {
            return r.spriteId == p.spriteId && r.side == p.side;
        });
        const bool due = d != done.end() && (handOver == HandOver::WhenReady || p.askedAt < frame);
        // The first upload passes at any size. After 3 MiB, a 2 MiB image waits for a later frame,
        // while a 1 MiB one further down the list still fits.
        const bool overBudget =
            !p.keep && uploaded > 0 && uploaded + (due ? d->image.rgba.size() : 0) > kUploadBudget;
        if (!due || overBudget) {
            ++i;
            continue;
        }
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        Worker::Done result = std::move(*d);
        done.erase(d);
        Rasters& rasters = bySprite[result.spriteId];
        if (!result.error.empty()) {
            if (!rasters.failed) log::Error("sprite {}: cannot be drawn: {}", result.path, result.error);
            // A sprite that already has a raster goes on drawing with it; only one with nothing to
            // show is given up.
            rasters.failed = rasters.entries.empty();
            continue;
        }
        if (!p.keep) uploaded += result.image.rgba.size();
        // Insert reads nothing but the format from the sprite, so the original need not exist any
        // more.
        Sprite kind;
        kind.format = result.format;
        Entry* e = Insert(kind, rasters, result.image, result.side);
        e->lastUsed = frame;
        e->kept = p.keep;
    }
    // Results not due or over budget are still in `pending`, so they must be there to find next
    // time.
    worker->PutBack(done);
}

}  // namespace engine
