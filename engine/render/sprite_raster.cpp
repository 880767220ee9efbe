/*
 * Turns a sprite into premultiplied RGBA bytes. RasteriseSprite renders an SVG from its stored
 * text at the asked size or decodes a PNG from disk, and CopySurface converts the SDL surface and
 * packs it into the Image; RasterBucket picks a size step for a pixel extent.
 */
#include "engine/render/sprite_raster.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

bool CopySurface(SDL_Surface* loaded, Image& out, std::string& error) {
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the order read below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        // Source rows are stepped by pitch, which may exceed width times 4, while the output rows
        // are packed.
        const uint8_t* src =
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        uint8_t* dst = &out.rgba[static_cast<size_t>(y) * row];
        // Premultiplied, so linear filtering never bleeds the colour of
        // transparent pixels into an edge.
        for (size_t x = 0; x < row; x += 4) {
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
            unsigned a = src[x + 3];
            dst[x + 0] = static_cast<uint8_t>((src[x + 0] * a + 127) / 255);
            dst[x + 1] = static_cast<uint8_t>((src[x + 1] * a + 127) / 255);
            dst[x + 2] = static_cast<uint8_t>((src[x + 2] * a + 127) / 255);
            dst[x + 3] = static_cast<uint8_t>(a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace

int RasterBucket(float pixels) {
    int step = kMinRasterSide;
    while (step < kMaxRasterSide) {
        if (pixels <= static_cast<float>(step)) return step;
        // For 40 pixels, 16, 24 and 32 are too small and 48 is returned.
        int half = step + step / 2;
        if (pixels <= static_cast<float>(half)) return half;
        step *= 2;
    }
    return kMaxRasterSide;
}

bool RasteriseSprite(const Sprite& sprite, int longestSide, Image& out, std::string& error) {
    if (!sprite.valid) {
        error = "the sprite could not be read";
        return false;
    }
    SDL_Surface* surface = nullptr;
    if (sprite.format == SpriteFormat::Svg) {
        float natural = std::max(sprite.pixelSize.x, sprite.pixelSize.y);
        // A 200 x 100 sprite asked for at 512 has scale 2.56 and comes out 512 x 256. The floor of
        // 1 below keeps a very thin side from vanishing.
        float scale = static_cast<float>(std::clamp(longestSide, 1, kMaxRasterSide)) / natural;
        int w = std::max(1, static_cast<int>(std::lround(sprite.pixelSize.x * scale)));
        int h = std::max(1, static_cast<int>(std::lround(sprite.pixelSize.y * scale)));
        SDL_RWops* rw = SDL_RWFromConstMem(sprite.svgText.data(), static_cast<int>(sprite.svgText.size()));
        surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        // The loader leaves the stream open, so it is closed here.
        if (rw) SDL_RWclose(rw);
    } else {
        surface = IMG_Load(sprite.file.string().c_str());
    }
    if (!surface) {
        error = IMG_GetError();
        if (error.empty()) error = "the image could not be decoded";
        return false;
    }
    bool ok = CopySurface(surface, out, error);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
