#pragma once
// Pixels in memory: RGBA, 8 bits a channel, rows from the top.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0; }
    // Transparent black outside the image.
    Rgba8 At(int x, int y) const;
};

// Writes a PNG. Returns false and says why in *error.
bool WritePng(const Image& image, const std::filesystem::path& file, std::string& error);
// Reads any file SDL_image knows (PNG, SVG at its own size, ...) as RGBA.
bool ReadImage(const std::filesystem::path& file, Image& out, std::string& error);

}  // namespace engine
