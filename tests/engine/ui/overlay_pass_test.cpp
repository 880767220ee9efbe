// The renderer's overlay pass: drawn after the whole world, in output
// pixels, sorted by order, with or without a camera.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/overlay_drawable.h"
#include "engine/render/shape_renderer.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// A plain square in output pixels.
class Square : public OverlayDrawable {
  public:
    // This is the square's bottom-left corner, with y growing upwards. It keeps its default unless
    // a test sets it.
    Vec2 at;
    float side = 20;
    Color color = Color::White();
    void DrawOverlay(FrameBuilder& frame, Vec2 size) override {
        // The size is kept so that a test can check what the pass hands to its drawables.
        seenSize = size;
        // The corners run top-left, top-right, bottom-right, bottom-left. The uvs follow the same
        // order, so (0, 0) goes with the top-left corner and v grows downwards.
        const Vec2 corners[4] = {{at.x, at.y + side}, {at.x + side, at.y + side}, {at.x + side, at.y}, at};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        frame.AddQuad(0, corners, uvs, color);
    }
    Vec2 seenSize;
};

// A world with a renderer and no canvas, so the squares alone exercise the pass. Every test here
// reads pixels, so the set-up skips them all when the renderer cannot start.
class OverlayPassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = &world.AddSubsystem<Renderer>(
            RenderOptions{.headless = true, .width = kWidth, .height = kHeight});
        if (!renderer->Initialise()) GTEST_SKIP() << "no offscreen GL context: " << renderer->LastError();
    }
    Camera* AddCamera() {
        GameObject* o = world.CreateObject("Main Camera");
        o->SetTag(Camera::kMainTag);
        return o->AddComponent<Camera>();
    }
    // The order is written after the component has been added, so the pass has to sort by the
    // order it finds when it draws.
    Square* AddSquare(Vec2 at, Color color, int order = 0) {
        auto* s = world.CreateObject("Square")->AddComponent<Square>();
        s->at = at;
        s->color = color;
        s->sortingOrder = order;
        return s;
    }
    // A world square two units wide at the origin, on the top layer at a high order.
    void AddWorldSquare(Color color) {
        auto* shape = world.CreateObject("World")->AddComponent<ShapeRenderer>();
        shape->SetPolygonPoints({{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}});
        shape->color = color;
        shape->SetSortingLayer("UI");
        shape->sortingOrder = 30000;
    }

    World world;
    Renderer* renderer = nullptr;
};

TEST_F(OverlayPassTest, DrawsInOutputPixelsFromTheBottomLeftOverTheWholeWorld) {
    AddCamera();
    AddWorldSquare({0, 0, 1, 1});  // around the middle of the screen
    AddSquare({125, 230}, {1, 0, 0, 1});
    AddSquare({0, 0}, {0, 1, 0, 1});
    world.Frame();
    // The red square covers x 125 to 145 and y 230 to 250, so this is its middle. Row 240 is
    // halfway up a 480 pixel screen and reads the same from either end.
    EXPECT_TRUE(Near(renderer->ReadPixel(135, 240), kRed)) << "over the world's topmost sprite";
    // Column 115 is ten pixels left of the red square but still inside the blue world square.
    EXPECT_TRUE(Near(renderer->ReadPixel(135 - 20, 240), kBlue)) << "the world is still drawn around it";
    // ReadPixel counts rows from the top, while overlays count from the bottom. Row 475 is
    // therefore five pixels up, inside the green square.
    EXPECT_TRUE(Near(renderer->ReadPixel(5, kHeight - 5), kGreen)) << "(0, 0) is the bottom-left pixel";
    // Column 25 is past the green square's side of 20, so nothing covers it.
    EXPECT_TRUE(Near(renderer->ReadPixel(25, kHeight - 5), kBlack));
    EXPECT_EQ(renderer->LastFrame().overlays, 2u);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 2u) << "one for the world, one for both squares";
    // Frames after an overlay frame see the world through its own view again.
    world.Frame();
    EXPECT_TRUE(Near(renderer->ReadPixel(135 - 20, 240), kBlue));
}

TEST_F(OverlayPassTest, HigherOrdersDrawOnTopAndEqualOrdersByFirstEnable) {
    struct Case {
        int redOrder, blueOrder;
        Rgba8 top;
    };
    // With equal orders the square enabled later wins, here blue. Order 1 lifts red over a blue at
    // 0, and -3 puts red below a blue at 2.
    for (Case c : {Case{0, 0, kBlue}, Case{1, 0, kRed}, Case{-3, 2, kBlue}}) {
        Square* red = AddSquare({100, 100}, {1, 0, 0, 1}, c.redOrder);
        Square* blue = AddSquare({100, 100}, {0, 0, 1, 1}, c.blueOrder);
        world.Frame();
        EXPECT_TRUE(Near(renderer->ReadPixel(110, kHeight - 110), c.top))
            << c.redOrder << " vs " << c.blueOrder;
        // Both squares go before the next case. The red one of order 1 would otherwise cover the
        // two squares of order 0 at the end.
        world.Destroy(&red->gameObject());
        world.Destroy(&blue->gameObject());
    }
    // Off and on again keeps its place among equals.
    Square* red = AddSquare({100, 100}, {1, 0, 0, 1});
    AddSquare({100, 100}, {0, 0, 1, 1});
    // Red is hidden for a whole frame and then shown again. If coming back counted as a new
    // enable, red would be the later of the two and cover blue.
    red->SetEnabled(false);
    world.Frame();
    red->SetEnabled(true);
    world.Frame();
    EXPECT_TRUE(Near(renderer->ReadPixel(110, kHeight - 110), kBlue));
}

TEST_F(OverlayPassTest, OverlaysDrawWithoutACameraAndWhenAddedBeforeTheRenderer) {
    // The fixture's world already has its renderer, so the reverse order of creation needs a world
    // of its own.
    World other;
    auto* early = other.CreateObject("Early")->AddComponent<Square>();
    early->color = {1, 0, 0, 1};
    auto& r = other.AddSubsystem<Renderer>(RenderOptions{.headless = true, .width = 64, .height = 64});
    ASSERT_TRUE(r.Initialise());
    other.Frame();
    // Row 54 of 64 is ten pixels from the bottom, inside the square of side 20 in the corner. The
    // pixel at (40, 20) lies outside it.
    EXPECT_TRUE(Near(r.ReadPixel(10, 54), kRed)) << "no camera: the overlay alone, over black";
    EXPECT_TRUE(Near(r.ReadPixel(40, 20), kBlack));
    EXPECT_EQ(early->seenSize, Vec2(64, 64));
}

}  // namespace
}  // namespace engine::test
