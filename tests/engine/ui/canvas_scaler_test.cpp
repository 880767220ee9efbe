#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace engine::test {
namespace {

TEST(CanvasScalerTest, MatchesWidthHeightOrBetweenInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        float factor;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, 1},
        {{1080, 1920}, 1, 1},
        {{540, 960}, 0.5f, 0.5f},
        {{1080, 2400}, 0, 1},      // a tall phone by its width
        {{1080, 2400}, 1, 1.25f},  // or by its height
        {{1536, 2048}, 0, 1536.0f / 1080},
        {{1536, 2048}, 1, 2048.0f / 1920},
        {{2160, 1920}, 0.5f, 1.41421356f},  // twice as wide, as tall: the square root of 2
        {{720, 1280}, 0, 720.0f / 1080},
        {{1080, 1920}, 7, 1},  // out of range clamps
        {{2160, 3840}, -1, 2},
        {{0, 1920}, 0, 1},  // no screen yet
    };
    for (const Case& c : cases) {
        ui::CanvasScaler scaler;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactor(c.screen), c.factor, 1e-5)
            << c.screen.x << "x" << c.screen.y << " m=" << c.match;
    }
    ui::CanvasScaler odd;
    odd.referenceResolution = {540, 960};
    EXPECT_NEAR(odd.ScaleFactor({1080, 1920}), 2, 1e-6);
}

using CanvasSizeTest = UiTest;

TEST_F(CanvasSizeTest, TheCanvasIsTheScreenInCanvasUnits) {
    EXPECT_NEAR(canvas->ScaleFactor(), 0.25f, 1e-6);
    EXPECT_EQ(canvas->RootRect(), (ui::Rect{0, 0, 1080, 1920}));
    scaler->SetEnabled(false);
    EXPECT_EQ(canvas->ScaleFactor(), 1) << "without a scaler a unit is a pixel";
    EXPECT_EQ(canvas->RootRect(), (ui::Rect{0, 0, 270, 480}));
}

}  // namespace
}  // namespace engine::test
