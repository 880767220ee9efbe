/*
 * Loads a sprite asset once per path string and hands out shared pointers to it. Get looks the
 * path up in the map and, on a miss, has Read pick the format by suffix, measure the file (an SVG
 * from its root element, a PNG from its header) and apply the sidecar, without decoding any
 * pixels. A sprite that fails is stored as well, marked invalid, so its error is logged on the
 * first request only.
 */
#include "engine/render/sprite_cache.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/content/json_file.h"
#include "engine/content/text_file.h"
#include "engine/core/content_error.h"
#include "engine/core/field_codec.h"
#include "engine/log/log.h"
#include "engine/render/svg_size.h"

namespace engine {
namespace {

// Only s is lowered, so the suffix must be given in lower case; "A.SVG" matches ".svg".
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// Width and height from the IHDR chunk, which a valid PNG always has first.
bool PngSize(const std::filesystem::path& file, Vec2& size, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        error = std::filesystem::exists(file, ec) ? "cannot be opened" : "no such file";
        return false;
    }
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A short file fails on the byte count. The 8-byte signature is followed by a 4-byte chunk
    // length, so the chunk type sits at offset 12 and the width and height at 16 and 20.
    if (in.gcount() != sizeof head || !std::equal(kSignature, kSignature + 8, head) ||
        std::string_view(reinterpret_cast<char*>(head + 12), 4) != "IHDR") {
        error = "is not a PNG file";
        return false;
    }
    // PNG integers are big-endian: 00 00 04 38 gives 1080. Widening before the shift keeps a high
    // top byte out of the sign bit of an int.
    auto be32 = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               uint32_t{head[at + 3]};
    };
    uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        error = "has an unusable size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// Applies "<file>.sprite.json" when there is one. Problems are logged and
// leave the defaults: a bad pivot is no reason not to draw.
void ApplySidecar(const std::filesystem::path& root, std::string_view path, Sprite& sprite) {
    std::string relative = std::string(path) + ".sprite.json";
    std::error_code ec;
    // No sidecar, or a failed check, keeps the centre pivot and 100 pixels a unit.
    if (!std::filesystem::exists(root / relative, ec)) return;
    std::vector<ContentError> errors;
    auto json = ReadJsonFile(root, relative, errors);
    auto fail = [&](std::string pointer, std::string message) {
        errors.push_back(ContentError{relative, std::move(pointer), std::move(message)});
    };
    if (json && !json->is_object()) fail("", "expected an object, got " + DescribeJson(*json));
    if (json && json->is_object()) {
        for (auto& [key, value] : json->items()) {
            // Appending through json_pointer escapes a '/' or '~' in the key, so the error names
            // the right member.
            std::string pointer = (nlohmann::json::json_pointer() / key).to_string();
            if (key == "pivot") {
                if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
                    fail(pointer, "expected [x, y] as fractions of the size, got " + DescribeJson(value));
                else
                    sprite.pivot = {value[0].get<float>(), value[1].get<float>()};
            } else if (key == "pixelsPerUnit") {
                if (!value.is_number() || !(value.get<double>() > 0) || value.get<double>() > 1e6)
                    fail(pointer, "expected a positive number, got " + DescribeJson(value));
                else
                    sprite.pixelsPerUnit = value.get<float>();
            } else {
                fail(pointer, "unknown member; a sprite sidecar has \"pivot\" and \"pixelsPerUnit\"");
            }
        }
    }
    // Holds what ReadJsonFile reported as well as the member checks; a good member has been
    // applied even if another failed.
    for (const auto& e : errors) log::Error("{}", e.ToString());
}

}  // namespace

SpriteCache::SpriteCache(std::filesystem::path contentRoot) : root(std::move(contentRoot)) {}

std::shared_ptr<const Sprite> SpriteCache::Get(std::string_view path) {
    if (path.empty()) return nullptr;
    // Different spellings of one file are different keys and give separate sprites.
    auto it = sprites.find(std::string(path));
    if (it != sprites.end()) return it->second;
    std::shared_ptr<const Sprite> sprite = Read(path);
    sprites.emplace(std::string(path), sprite);
    return sprite;
}

std::shared_ptr<Sprite> SpriteCache::Read(std::string_view path) {
    auto sprite = std::make_shared<Sprite>();
    // A sprite that turns out broken uses up an id too; ids start at 1.
    sprite->id = nextId++;
    sprite->path = std::string(path);
    sprite->file = root / std::filesystem::path(sprite->path);
    std::string error;
    if (EndsWithNoCase(path, ".svg")) {
        sprite->format = SpriteFormat::Svg;
        auto text = ReadTextFile(sprite->file, &error);
        if (text) {
            if (auto size = SvgNaturalSize(*text, error)) {
                sprite->pixelSize = *size;
                // Moved only after SvgNaturalSize has read it; the rasteriser later draws from
                // this text.
                sprite->svgText = std::move(*text);
                sprite->valid = true;
            }
        }
    } else if (EndsWithNoCase(path, ".png")) {
        sprite->format = SpriteFormat::Png;
        sprite->valid = PngSize(sprite->file, sprite->pixelSize, error);
    } else {
        error = "is neither .svg nor .png";
    }
    if (!sprite->valid) {
        log::Error("sprite {}: {} ({})", sprite->path, error, sprite->file.string());
        return sprite;
    }
    // Reached by valid sprites only; a broken one keeps the default pivot and density.
    ApplySidecar(root, path, *sprite);
    return sprite;
}

}  // namespace engine
