// What a frame shows: order, colour, flips, and what is left out.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

using DrawingTest = RenderTest;

TEST_F(DrawingTest, ClearsToTheMainCamerasBackground) {
    camera->backgroundColor = {0, 0.5f, 1, 1};
    Frame();
    // Reads two opposite corners of the 270 by 480 picture, so clearing just part of it would
    // show. The green of 0.5 is 127.5 of 255, which becomes 128.
    EXPECT_TRUE(Near(renderer->ReadPixel(0, 0), {0, 128, 255, 255}));
    EXPECT_TRUE(Near(renderer->ReadPixel(269, 479), {0, 128, 255, 255}));
}

TEST_F(DrawingTest, SortingLayersBeatOrdersAndOrdersBeatCreation) {
    // Two overlapping squares, red made first; which one shows on top.
    struct Case {
        const char* name;
        const char* redLayer;
        int redOrder;
        const char* blueLayer;
        int blueOrder;
        Rgba8 top;
    };
    // The last two rows give the losing square the higher order, 100 against -100, so they fail if
    // orders are compared before layers.
    const Case cases[] = {
        {"same layer and order: the later one", "Default", 0, "Default", 0, kBlue},
        {"higher order on top", "Default", 1, "Default", 0, kRed},
        {"lower order below", "Default", -5, "Default", 3, kBlue},
        {"a later layer beats any order", "UI", -100, "Map", 100, kRed},
        {"an earlier layer loses to any order", "Background", 100, "Default", -100, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* red = AddSprite("square.svg", {0, 0}, 2, MaskInteraction::None, {1, 0, 0, 1});
        red->SetSortingLayer(c.redLayer);
        red->sortingOrder = c.redOrder;
        auto* blue = AddSprite("square.svg", {0.5f, 0}, 2, MaskInteraction::None, {0, 0, 1, 1});
        blue->SetSortingLayer(c.blueLayer);
        blue->sortingOrder = c.blueOrder;
        Frame();
        // Red spans x from -1 to 1 and blue from -0.5 to 1.5. At 0.25 they overlap and the sorting
        // decides; -0.75 is covered by red alone, which shows that red was drawn even where it
        // loses.
        EXPECT_TRUE(Near(At({0.25f, 0}), c.top));
        EXPECT_TRUE(Near(At({-0.75f, 0}), kRed)) << "only red there";
        // Both squares have to be gone before the next case, or they would lie over the same spot
        // and could decide its colour.
        world.Destroy(&red->gameObject());
        world.Destroy(&blue->gameObject());
        Frame();
    }
}

// Blue in Map covers red although red has the higher order, so red is not treated as a later
// layer. Once blue moves to Default too, red's order of 1 brings it to the top, so red is not
// treated as an earlier layer either.
TEST_F(DrawingTest, UnknownSortingLayerWarnsOnceAndDrawsAsDefault) {
    log::Capture capture;
    auto* red = AddSprite("square.svg", {0, 0}, 2, MaskInteraction::None, {1, 0, 0, 1});
    red->SetSortingLayer("Nowhere");
    red->sortingOrder = 1;
    auto* blue = AddSprite("square.svg", {0, 0}, 2, MaskInteraction::None, {0, 0, 1, 1});
    blue->SetSortingLayer("Map");  // after Default: must stay on top of red
    Frame();
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kBlue));
    blue->SetSortingLayer("Default");
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kRed)) << "red sorts as Default, order 1";
    // Three frames were drawn with the unknown name, so the warning must not be repeated each
    // frame.
    EXPECT_EQ(capture.Count(log::Level::Warning), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "\"Nowhere\""));
}

TEST_F(DrawingTest, ColorMultipliesAndAlphaBlends) {
    struct Case {
        Color background;
        Color tint;
        Rgba8 expected;
    };
    // Each channel is tint * alpha + background * (1 - alpha). A quarter of red over green gives
    // 0.25 * 255 = 64 red and 0.75 * 255 = 191 green. The picture's own alpha stays 255
    // throughout, also under a half transparent sprite.
    const Case cases[] = {
        {Color::Black(), {1, 0, 0, 1}, kRed},
        {Color::Black(), {0.5f, 0.5f, 0.5f, 1}, {128, 128, 128, 255}},
        {Color::Black(), {0, 0, 1, 0.5f}, {0, 0, 128, 255}},
        {Color::White(), {0, 0, 1, 0.5f}, {128, 128, 255, 255}},
        {{0, 1, 0, 1}, {1, 0, 0, 0.25f}, {64, 191, 0, 255}},
        {Color::White(), {1, 0, 0, 0}, kWhite},
    };
    // One sprite serves all cases, so a changed colour must show in the next frame and not stay as
    // it was when first drawn.
    auto* s = AddSprite("square.svg", {0, 0}, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "tint " << c.tint.r << "," << c.tint.g << "," << c.tint.b << "," << c.tint.a);
        camera->backgroundColor = c.background;
        s->color = c.tint;
        Frame();
        EXPECT_TRUE(Near(At({0, 0}), c.expected));
    }
}

TEST_F(DrawingTest, FlipsMirrorTheSprite) {
    // quadrants.svg: red top-left, green top-right, blue bottom-left, white bottom-right.
    struct Case {
        bool flipX, flipY;
        Rgba8 topLeft, bottomRight;
    };
    // Two opposite corners are enough, as each combination of flips gives a different pair. Both
    // flips together amount to a half turn, which brings white to the top left and red to the
    // bottom right.
    const Case cases[] = {
        {false, false, kRed, kWhite},
        {true, false, kGreen, kBlue},
        {false, true, kBlue, kGreen},
        {true, true, kWhite, kRed},
    };
    auto* s = AddSprite("quadrants.svg", {0, 0}, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        s->flipX = c.flipX;
        s->flipY = c.flipY;
        Frame();
        // The sprite is 4 across around the origin, so one unit out on each axis is the middle of
        // a quadrant, well away from the colour edges.
        EXPECT_TRUE(Near(At({-1, 1}), c.topLeft));
        EXPECT_TRUE(Near(At({1, -1}), c.bottomRight));
    }
}

TEST_F(DrawingTest, RotationAndScaleTurnTheQuad) {
    auto* s = AddSprite("quadrants.svg", {1, 1}, 2);
    s->gameObject().transform().SetLocalRotation(90);      // counter-clockwise: top-left goes bottom-left
    s->gameObject().transform().SetLocalScale({4, 2, 1});  // 4 wide, 2 tall before turning
    Frame();
    // After the turn it is 2 wide and 4 tall around (1, 1).
    EXPECT_TRUE(Near(At({0.5f, -0.5f}), kRed));
    // Undoing the turn takes (x, y) from the centre to (y, -x): this point is (0.5, 1.5) from (1,
    // 1), which becomes (1.5, -0.5), the bottom right quadrant, so white.
    EXPECT_TRUE(Near(At({1.5f, 2.5f}), kWhite));
    // Without the turn the quad would reach from x = -1 to 3 and cover this point.
    EXPECT_TRUE(Near(At({2.3f, 1}), kBlack)) << "outside the turned quad";
    // The bounds follow the turned quad: 1 to each side of (1, 1) in x and 2 in y, so from (0, -1)
    // to (2, 3).
    Bounds2 b = s->Bounds();
    EXPECT_NEAR(b.min.x, 0, 1e-4);
    EXPECT_NEAR(b.max.x, 2, 1e-4);
    EXPECT_NEAR(b.min.y, -1, 1e-4);
    EXPECT_NEAR(b.max.y, 3, 1e-4);
}

TEST_F(DrawingTest, OnlyActiveEnabledRenderersDraw) {
    GameObject* parent = world.CreateObject("Parent");
    auto* s = AddSprite("square.svg", {0, 0}, 4);
    // Puts the sprite under a parent, so that it can later be hidden by an ancestor while its own
    // object stays active.
    s->gameObject().SetParent(parent);
    Frame();
    // An ASSERT, because the black pixels expected below would mean nothing if the sprite had not
    // shown in the first place.
    ASSERT_TRUE(Near(At({0, 0}), kWhite));
    s->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kBlack)) << "disabled";
    s->SetEnabled(true);
    parent->SetActive(false);
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kBlack)) << "parent inactive";
    parent->SetActive(true);
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kWhite)) << "back";
    world.Destroy(s);
    Frame();
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kBlack)) << "component destroyed";
    // A black pixel could also come from a drawable that is merely skipped; the count shows that
    // the renderer has let go of it.
    EXPECT_EQ(renderer->DrawableCount(), 0u);
}

TEST_F(DrawingTest, ConsecutiveSpritesSharingATextureAreOneDrawCall) {
    for (int i = 0; i < 10; ++i) AddSprite("square.svg", {static_cast<float>(i) - 5, 0}, 0.5f);
    AddSprite("disc.svg", {0, 3}, 0.5f)->sortingOrder = 1;
    // The orders keep the disc between the squares. This last square shares the texture of the
    // first ten, but joining them would draw it before the disc, so it needs a call of its own: 1
    // + 1 + 1 = 3.
    AddSprite("square.svg", {0, 5}, 0.5f)->sortingOrder = 2;
    Frame();
    EXPECT_EQ(renderer->LastFrame().drawCalls, 3u) << "ten squares, a disc, a square";
    EXPECT_EQ(renderer->LastFrame().drawables, 12u);
}

TEST_F(DrawingTest, OffScreenSpritesAreCulled) {
    AddSprite("square.svg", {0, 0}, 1);
    AddSprite("square.svg", {50, 0}, 1);
    Frame();
    EXPECT_EQ(renderer->LastFrame().culled, 1u);
    // Four vertices are one quad, so the sprite at x = 50 is left out before any geometry is made
    // for it.
    EXPECT_EQ(renderer->LastFrame().vertices, 4u);
}

// The sprite covers the origin, so black there means it was not drawn. Two frames run but one
// warning is expected, so a world left without a camera does not flood the log.
TEST_F(DrawingTest, WithoutACameraNothingIsDrawnAndItSaysSo) {
    log::Capture capture;
    AddSprite("square.svg", {0, 0}, 4);
    camera->SetEnabled(false);
    Frame();
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kBlack));
    EXPECT_EQ(capture.Count(log::Level::Warning), 1u);
}

}  // namespace
}  // namespace engine::test
