/*
 * Checks the mask CircleStamp builds against a slow reference that computes the coverage of each
 * pixel in the mask's box on its own. The parameterised test maps the world centre back into pixel
 * space, walks the box and compares the two bytes for equality, so the reference and the stamp
 * must round alike. Pixels outside the box are not compared.
 */
#include "engine/destructible/stamp_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {
namespace {

// Every pixel of the box worked out with the rim formula in full: what a
// circle stamp must cover, however it finds the pixels that are whole or
// untouched.
uint8_t CoverInFull(const Affine2& pixelToWorld, Vec2 centrePixel, float radius, int x, int y) {
    const float qx = static_cast<float>(x) + 0.5f - centrePixel.x;
    const float qy = static_cast<float>(y) + 0.5f - centrePixel.y;
    const float a = pixelToWorld.a, b = pixelToWorld.b, c = pixelToWorld.c, d = pixelToWorld.d;
    // The offset is measured from the centre, so the translation cancels and only the linear part
    // of the transform is needed.
    const float ux = a * qx + c * qy, uy = b * qx + d * qy;
    const float dist = std::sqrt(ux * ux + uy * uy);
    float coverage = 1;
    // A pixel centred exactly on the circle would divide zero by zero below; it keeps full
    // coverage instead.
    if (dist > 0) {
        const float gx = (a * ux + b * uy) / dist, gy = (c * ux + d * uy) / dist;
        // The length of the distance's gradient, which is how much world distance one pixel spans
        // across the rim. With 0.01 units a pixel, a pixel centre 0.0025 inside the rim gets 0.5 +
        // 0.25 = 0.75, stored as 191.
        const float step = std::sqrt(gx * gx + gy * gy);
        coverage =
            step > 0 ? std::clamp(0.5f + (radius - dist) / step, 0.0f, 1.0f) : (dist <= radius ? 1.0f : 0.0f);
    }
    return static_cast<uint8_t>(std::lround(coverage * 255));
}

struct CircleCase {
    const char* name;
    Affine2 pixelToWorld;
    Vec2 centre;  // world
    float radius;
};

class CircleStamps : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleStamps, CoverEachPixelAsTheRimFormulaSays) {
    const CircleCase& t = GetParam();
    const StampMask mask = CircleStamp(256, 256, t.pixelToWorld, t.centre, t.radius);
    ASSERT_FALSE(mask.box.Empty()) << t.name;
    const Vec2 c = t.pixelToWorld.Inverse().Apply(t.centre);
    int whole = 0, rim = 0;
    for (int y = mask.box.y0; y < mask.box.y1; ++y)
        for (int x = mask.box.x0; x < mask.box.x1; ++x) {
            const uint8_t want = CoverInFull(t.pixelToWorld, c, t.radius, x, y);
            ASSERT_EQ(mask.At(x, y), want) << t.name << " at " << x << ", " << y;
            whole += want == 255;
            rim += want > 0 && want < 255;
        }
    EXPECT_GT(whole + rim, 0) << t.name;
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, CircleStamps,
    ::testing::Values(
        CircleCase{"a hundred pixels a unit", {0.01f, 0, 0, 0.01f, -1.28f, -1.28f}, {0.1f, -0.2f}, 0.3f},
        CircleCase{"off the pixel grid", {0.01f, 0, 0, 0.01f, 0, 0}, {1.2345f, 0.6789f}, 0.0731f},
        CircleCase{"smaller than a pixel", {0.01f, 0, 0, 0.01f, 0, 0}, {1.005f, 1.005f}, 0.003f},
        CircleCase{"scaled unevenly", {0.02f, 0, 0, 0.005f, 0, 0}, {2.5f, 0.6f}, 0.4f},
        CircleCase{"turned and mirrored", {0.007f, 0.007f, 0.007f, -0.007f, 0, 1}, {1.2f, 0.8f}, 0.25f},
        CircleCase{"sheared", {0.01f, 0.004f, 0.003f, 0.012f, 0, 0}, {1.3f, 1.5f}, 0.5f},
        CircleCase{"across the edge", {0.01f, 0, 0, 0.01f, 0, 0}, {0.05f, 2.5f}, 0.3f},
        CircleCase{"far from the origin", {0.001f, 0, 0, 0.001f, 1000, -500}, {1000.1283f, -499.8761f}, 0.1f},
        CircleCase{"wider than the bitmap", {0.01f, 0, 0, 0.01f, 0, 0}, {1.3f, 1.1f}, 1.6f}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in parameter names, so the
        // spaces are replaced.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace engine
