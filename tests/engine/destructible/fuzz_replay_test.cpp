// The fuzz target's property over seeded random bitmaps, so every build
// checks it (libFuzzer itself needs clang). The target's entry point is this
// same check, aborting on a failure; here a failure names its input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "destructible_fuzz.h"
#include "engine/core/random.h"

namespace engine::test {
namespace {

// Noise of every density, and blobs: discs and rings whose outlines have
// holes, islands in holes, thin necks and corner-only contacts.
std::vector<uint8_t> RandomInput(Random& rng, int kind) {
    const int w = rng.Range(1, 65), h = rng.Range(1, 65);
    std::vector<uint8_t> in{static_cast<uint8_t>(w - 1), static_cast<uint8_t>(h - 1),
                            static_cast<uint8_t>(rng.Range(0, 16)), static_cast<uint8_t>(rng.Range(0, 256))};
    for (int i = 0; i < 4; ++i) in.push_back(static_cast<uint8_t>(rng.Range(0, 256)));
    if (kind == 0) {
        const double density = rng.Value();
        for (int i = 0; i < w * h; ++i)
            in.push_back(rng.Value() < density ? static_cast<uint8_t>(rng.Range(0, 256)) : 0);
        return in;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h), 0);
    const int blobs = rng.Range(1, 8);
    for (int b = 0; b < blobs; ++b) {
        const float cx = rng.Range(0.0f, static_cast<float>(w)), cy = rng.Range(0.0f, static_cast<float>(h));
        const float outer = rng.Range(1.0f, 24.0f), inner = rng.Value() < 0.5 ? rng.Range(0.0f, outer) : 0.0f;
        const uint8_t value = rng.Value() < 0.8 ? 255 : 0;  // some blobs carve instead
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d =
                    std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                if (d <= outer && d >= inner)
                    pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = value;
            }
    }
    in[3] = 127;  // the threshold: blobs are 0 or 255
    in.insert(in.end(), pixels.begin(), pixels.end());
    return in;
}

TEST(DestructibleFuzzReplay, SeededBitmapsKeepEveryProperty) {
    Random rng(20240611);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> input = RandomInput(rng, i % 2);
        std::string failure = rubout::fuzz::CheckDestructibleGeometry(input.data(), input.size());
        ASSERT_EQ(failure, "") << "input " << i << " (" << int{input[0]} + 1 << " x " << int{input[1]} + 1
                               << ")";
    }
}

}  // namespace
}  // namespace engine::test
