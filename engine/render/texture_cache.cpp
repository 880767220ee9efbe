/*
 * Hands out GL textures for sprites and changing images, uploading only when nothing already held
 * fits. A sprite request tries the entry served last, then searches that sprite's size-sorted
 * rasters, and only then rasterises a new one. Changing images carry their texture id in their own
 * shared state, while two parallel lists here remember which ids to free once an image is gone.
 * The shortcut to the last entry is a raw pointer into a vector, so code that inserts or erases
 * entries must clear it.
 */
#include "engine/render/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/sprite_raster.h"

namespace engine {
namespace {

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
        // GL's default minifying filter expects mipmaps; without this line a texture with only
        // level 0 would be incomplete and not show its pixels.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

}  // namespace

TextureCache::TextureCache(const GlApi& gl) : gl(gl) {}

TextureCache::~TextureCache() {
    for (size_t i = 0; i < dynamicIds.size(); ++i) {
        gl.DeleteTextures(1, &dynamicIds[i]);
        // An image can outlive the cache; with its id zeroed, another cache uploads it anew
        // instead of using a deleted texture.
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
    // Infinity would lie above even the open-ended limit of 1e30, so no raster would match and
    // each call would add another.
    screenPixels = std::min(screenPixels, 1e29f);
    if (lastEntry && sprite.id == lastSprite && screenPixels >= lastLow && screenPixels <= lastHigh) {
        lastEntry->lastUsed = frame;
        return lastEntry->texture;
    }
    Rasters& rasters = bySprite[sprite.id];
    if (rasters.failed) return {};
    Entry* chosen = nullptr;
    float low = 0, high = 0;
    // Both ends of a range count, so with SVG sides 128 and 256 held, 128 pixels takes the 128
    // raster though both accept it.
    for (Entry& e : rasters.entries) {
        AcceptedSizes(sprite, e, low, high);
        if (screenPixels >= low && screenPixels <= high) {
            chosen = &e;
            break;
        }
    }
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
    // Between the limits, a side of 256 serves 128 to 256 pixels: 100 needs a smaller raster and
    // 300 a larger one. The smallest step has no lower end and the largest no upper one.
    auto side = static_cast<float>(e.side);
    low = e.side <= kMinRasterSide ? -1 : side / 2;
    high = e.side >= kMaxRasterSide ? 1e30f : side;
}

TextureCache::Entry* TextureCache::Create(const Sprite& sprite, Rasters& rasters, float screenPixels) {
    int side = sprite.format == SpriteFormat::Svg ? RasterBucket(screenPixels) : 0;
    Image image;
    std::string error;
    if (!RasteriseSprite(sprite, side, image, error)) {
        // Stays set, since Sweep removes entries but not the sprite's record: a broken sprite
        // costs one attempt and one log line.
        rasters.failed = true;
        log::Error("sprite {}: cannot be drawn: {} ({})", sprite.path, error, sprite.file.string());
        return nullptr;
    }
    bool mipmaps = sprite.format == SpriteFormat::Png;
    Entry e;
    e.texture = {Upload(gl, image, mipmaps), image.width, image.height};
    // For an SVG, the step asked for, not the image's side: the rasteriser
    // may round a side down, and the step is what the search compares with.
    e.side = sprite.format == SpriteFormat::Svg ? side : std::max(image.width, image.height);
    e.bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    // The smaller mip levels add a quarter, a sixteenth and so on, about a third in total: 256 by
    // 256 is 262144 bytes, counted as 349525.
    if (mipmaps) e.bytes += e.bytes / 3;
    // Kept smallest first, so the search above finds the tightest fit.
    auto at = std::find_if(rasters.entries.begin(), rasters.entries.end(),
                           [&](const Entry& other) { return other.side > e.side; });
    at = rasters.entries.insert(at, e);
    lastEntry = nullptr;  // the insert may have moved every entry
    lastSprite = 0;
    return &*at;
}

uint32_t TextureCache::ForDynamic(DynamicImage& image) {
    DynamicImage::State& st = *image.Shared();
    const Image& px = st.pixels;
    // With fewer bytes than the size calls for, GL would read past the buffer. The dirty state is
    // left alone for a later call.
    if (px.Empty() || px.rgba.size() < static_cast<size_t>(px.width) * static_cast<size_t>(px.height) * 4) return 0;
    if (!st.texture || st.resized) {
        if (st.texture) {
            gl.BindTexture(GL_TEXTURE_2D, st.texture);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          px.rgba.data());
        } else {
            st.texture = Upload(gl, px, false);
            dynamics.push_back(image.Shared());
            // Kept apart from the state because Sweep needs the id when the state no longer
            // exists. Both lists must change together, index for index.
            dynamicIds.push_back(st.texture);
        }
        st.lastUploadBytes = px.rgba.size();
        st.uploadedBytes += st.lastUploadBytes;
        st.resized = false;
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
        // For an image 100 wide and a rectangle at x 10, y 2, this starts (2 * 100 + 10) * 4 = 840
        // bytes in.
        const uint8_t* first = px.rgba.data() + (static_cast<size_t>(d.y) * px.width + d.x) * 4;
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, d.x, d.y, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, first);
        // Row length is GL context state; left set, it would skew the next full upload of an image
        // of another width.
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
            // The last pair fills the gap, so i stays put to check the one moved in.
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
        // With lastUsed 100 and 60 idle frames, an entry survives frame 160 and goes at 161.
        // Adding instead of subtracting avoids unsigned wrap when lastUsed is ahead of frame.
        auto idle = [&](const Entry& e) { return e.lastUsed + idleFrames < frame; };
        // The ids go first, because remove_if leaves unspecified values in the tail that is then
        // erased.
        for (auto& e : list)
            if (idle(e)) gl.DeleteTextures(1, &e.texture.id);
        list.erase(std::remove_if(list.begin(), list.end(), idle), list.end());
    }
    lastEntry = nullptr;
    lastSprite = 0;
}

// Leaves out the white pixel, and images already gone whose textures still wait for Sweep.
TextureStats TextureCache::Stats() const {
    TextureStats stats;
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

}  // namespace engine
