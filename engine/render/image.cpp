/*
 * Moves pixels between Image's tightly packed RGBA bytes and image files, by way of SDL surfaces
 * in the same byte order. WritePng wraps the pixels without copying them, while ReadImage converts
 * whatever was decoded and copies it out row by row. Both release their surfaces before they
 * report a failure through the error string.
 */
#include "engine/render/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace engine {

Rgba8 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Four bytes a pixel: in an image 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool WritePng(const Image& image, const std::filesystem::path& file, std::string& error) {
    if (image.Empty()) {
        error = "there is no image to write";
        return false;
    }
    // ABGR8888 is R, G, B, A in memory order on every platform SDL runs on
    // little-endian, which is all we ship.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool ReadImage(const std::filesystem::path& file, Image& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // SDL may pad its rows, so the source steps by pitch and the packed destination by width * 4;
    // one copy of the whole block could shear the picture.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace engine
