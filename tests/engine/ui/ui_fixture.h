#pragma once
// A headless world 270 x 480 pixels (a quarter of the reference screen)
// with a canvas scaled from the 1080 x 1920 layout, so one canvas unit is a
// quarter of a pixel. Pixels are read with the origin at the top left, as
// the screen and Input have them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"

namespace engine::test {

inline constexpr int kWidth = 270, kHeight = 480;
inline constexpr Rgba8 kBlack{0, 0, 0, 255};
inline constexpr Rgba8 kRed{255, 0, 0, 255};
inline constexpr Rgba8 kGreen{0, 255, 0, 255};
inline constexpr Rgba8 kBlue{0, 0, 255, 255};
inline constexpr Rgba8 kWhite{255, 255, 255, 255};

::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected, int tolerance = 3);

// A UI world without a window. The renderer draws only when a GL context
// opens (Drawn()); layout and taps work either way.
class UiTest : public ::testing::Test {
  public:
    void SetUp() override;

    // A rectangle under `parent` (the canvas when null), placed by its
    // anchors and offsets in canvas units.
    ui::RectTransform* Rect(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
                            Vec2 offsetMax, GameObject* parent = nullptr);
    // A plain-colour image filling a rectangle given in canvas units from
    // its parent's bottom-left corner.
    ui::Image* Box(const std::string& name, float x, float y, float w, float h, Color color,
                   GameObject* parent = nullptr);

    void Frame() { world.Frame(); }
    // Screen pixels, origin top left.
    void Press(Vec2 at) { input->Inject({PointerKind::Down, at}); }
    void Move(Vec2 at) { input->Inject({PointerKind::Move, at}); }
    void Release(Vec2 at) { input->Inject({PointerKind::Up, at}); }
    void TapAt(Vec2 at) {
        Press(at);
        Release(at);
        Frame();
    }
    // Canvas units (origin bottom left) to screen pixels (origin top left).
    static Vec2 Screen(float x, float y) { return {x / 4, kHeight - y / 4}; }
    Rgba8 Pixel(int x, int y) { return renderer->ReadPixel(x, y); }
    bool Drawn() const { return renderer->Initialised(); }

    World world;
    Input* input = nullptr;
    Renderer* renderer = nullptr;
    ui::UiInput* ui = nullptr;
    GameObject* canvasObject = nullptr;
    ui::Canvas* canvas = nullptr;
    ui::CanvasScaler* scaler = nullptr;
};

// Skips a test that needs pixels when there is no GL.
#define REQUIRE_PIXELS() \
    if (!Drawn()) GTEST_SKIP() << "no offscreen GL context: " << renderer->LastError()

}  // namespace engine::test
