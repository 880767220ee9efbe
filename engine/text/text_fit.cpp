#include "engine/text/text_fit.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Wrapping lets a line run half a pixel past its width; so does the fit.
constexpr float kSlack = 0.5f;

}  // namespace

bool FitsBox(const TextLayout& layout, const TextBox& box) {
    float around = 2.0f * static_cast<float>(std::max(0, box.outline));
    if (box.width > 0 && layout.width + around > box.width + kSlack) return false;
    if (box.height > 0 && layout.height + around > box.height + kSlack) return false;
    return true;
}

FittedText FitText(FontLibrary& fonts, const FontAsset& asset, std::string_view text, TextStyle style,
                   int minPixelSize, const TextBox& box) {
    const int largest = std::max(1, style.pixelSize);
    const int smallest = std::clamp(minPixelSize, 1, largest);
    auto layAt = [&](int size) {
        style.pixelSize = size;
        return LayoutText(fonts, asset, text, style);
    };

    FittedText out;
    out.pixelSize = largest;
    out.layout = layAt(largest);
    out.fits = FitsBox(out.layout, box);
    if (out.fits || smallest == largest) return out;

    // The largest size below the authored one that fits: [low, high] holds
    // the sizes not yet ruled out.
    int low = smallest, high = largest - 1;
    bool found = false;
    while (low <= high) {
        int mid = low + (high - low + 1) / 2;
        TextLayout candidate = layAt(mid);
        if (FitsBox(candidate, box)) {
            out.layout = std::move(candidate);
            out.pixelSize = mid;
            found = true;
            low = mid + 1;
        } else {
            if (!found) {
                // Kept in case nothing fits: the last one tried is the smallest.
                out.layout = std::move(candidate);
                out.pixelSize = mid;
            }
            high = mid - 1;
        }
    }
    out.fits = found;
    return out;
}

}  // namespace engine
