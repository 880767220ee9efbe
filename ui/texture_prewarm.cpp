/*
 * Collects the SVG and PNG files below one content folder and asks the renderer to prepare each
 * valid sprite at a reduced size. It all happens once, in Start, and does nothing when the
 * renderer is absent or not initialised.
 */
#include "ui/texture_prewarm.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"

namespace {
// The output height the content's pixel sizes are drawn for.
constexpr float kReferenceHeight = 1920;
}  // namespace

void TexturePrewarm::Start() {
    engine::Renderer* renderer = world().GetSubsystem<engine::Renderer>();
    if (!renderer || !renderer->Initialised()) return;
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(scale > 0) || !std::isfinite(scale)) {
        engine::log::Error("{}: field 'scale' must be a positive fraction, got {}", DescribeForLog(), scale);
        return;
    }
    namespace fs = std::filesystem;
    const fs::path root = renderer->Sprites().ContentRoot();
    std::error_code ec;
    std::vector<std::string> paths;
    // The error_code forms report a missing folder through ec instead of throwing; paths gathered
    // before an error are still used.
    for (auto it = fs::recursive_directory_iterator(root / folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& file = it->path();
        if (!it->is_regular_file(ec) || (file.extension() != ".svg" && file.extension() != ".png")) continue;
        paths.push_back(file.lexically_relative(root).generic_string());
    }
    if (ec)
        engine::log::Warning("{}: cannot list '{}': {}", DescribeForLog(), (root / folder).string(),
                             ec.message());
    // The same order every run, whatever the file system's.
    std::sort(paths.begin(), paths.end());
    // At an output height of 960 and a scale of 0.25 this is 0.125, so a sprite 400 pixels on its
    // longer side is requested at 50. Scales above 1 count as 1.
    const float pixels = renderer->OutputSize().y / kReferenceHeight * std::min(scale, 1.0f);
    for (const std::string& path : paths) {
        const auto sprite = renderer->Sprites().Get(path);
        if (!sprite || !sprite->valid) continue;
        renderer->PrewarmSprite(*sprite, std::max(sprite->pixelSize.x, sprite->pixelSize.y) * pixels, true);
        ++asked;
    }
}
