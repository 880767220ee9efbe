// Labels in the world: placed by their alignment around the object, drawn
// at the size they show at.
#include "engine/text/text_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "text_fixture.h"

namespace engine::test {
namespace {

class TextRendererTest : public TextTest {
  public:
    void SetUp() override {
        TextTest::SetUp();
        if (IsSkipped()) return;
        // 270 x 480 pixels, 25 a world unit: world (0, 0) at pixel (135, 240).
        renderer =
            &world.AddSubsystem<Renderer>(RenderOptions{.headless = true, .width = 270, .height = 480});
        if (!renderer->Initialise()) GTEST_SKIP() << "no offscreen GL context: " << renderer->LastError();
        world.CreateObject("Main Camera")->AddComponent<Camera>();
    }
    // Where the red label is on the black frame.
    Ink Drawn() {
        Image frame = renderer->ReadPixels();
        for (size_t i = 0; i < frame.rgba.size(); i += 4) frame.rgba[i + 3] = frame.rgba[i];
        return InkOf(frame, 60);
    }
    World world;
    Renderer* renderer = nullptr;
};

TEST_F(TextRendererTest, TheObjectSitsOnTheBlockWhereTheAlignmentSays) {
    auto* label = world.CreateObject("Sign")->AddComponent<TextRenderer>();
    label->text = "Win";
    label->fontSize = 160;  // 40 pixels at 25 pixels a unit
    label->color = {1, 0, 0, 1};
    world.Frame();
    Ink middle = Drawn();
    ASSERT_GT(middle.pixels, 0);
    EXPECT_NEAR((middle.left + middle.right) / 2.0, 135, 3);
    EXPECT_EQ(label->Label().Layout().lines[0].runs[0].face->pixelSize, 40);
    Rgba8 ink = renderer->ReadPixel((middle.left + middle.right) / 2, (middle.top + middle.bottom) / 2);
    EXPECT_EQ(ink.g, 0) << "drawn in its colour";

    label->alignment = TextAlignment::LowerRight;
    world.Frame();
    Ink corner = Drawn();
    EXPECT_LE(corner.right, 136) << "the block ends at the object";
    EXPECT_LE(corner.bottom, 241);
    EXPECT_GT(corner.Width(), 30);

    // Moved and turned with its object, not drawn again for it.
    uint64_t draws = label->Label().DrawCount();
    label->gameObject().transform().SetLocalPosition({2, 0, 0});
    label->gameObject().transform().SetLocalRotation(90);
    world.Frame();
    EXPECT_EQ(label->Label().DrawCount(), draws);
    Ink turned = Drawn();
    EXPECT_GT(turned.Height(), turned.Width()) << "a word on its side";
    // Turned a quarter to the left about the object at pixel x 185, the
    // block's bottom edge now runs down its right side.
    EXPECT_LE(turned.right, 186);
    EXPECT_GT(turned.left, 185 - 80);
    EXPECT_GE(turned.top, 240 - 1) << "and its text runs down from it";
}

}  // namespace
}  // namespace engine::test
