// What images draw: colours, sprites, fills, and in which order.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace engine::test {
namespace {

using ImageTest = UiTest;

// The picture has one colour per quarter: red top left, green top right, blue bottom left, white
// bottom right. A wrong flip therefore changes the colour at a sample point.
const std::string kQuadrants = std::string(UI_TEST_DATA) + "/quadrants.svg";

// A 400 x 400 unit (100 x 100 pixel) image with its bottom-left corner at
// canvas (100, 200); Sample reads it at fractions of its width and height.
struct Probe {
    UiTest* test;
    // Fractions run from the bottom-left corner and may leave 0 to 1 to read just outside: u =
    // -0.05 is canvas x 80, pixel 20, while the image starts at pixel 25.
    Rgba8 At(float u, float v) const {
        Vec2 p = UiTest::Screen(100 + 400 * u, 200 + 400 * v);
        return test->renderer->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(ImageTest, AColourFillsItsRectangleAndBlends) {
    REQUIRE_PIXELS();
    ui::Image* image = Box("Box", 100, 200, 400, 400, {1, 0, 0, 1});
    Frame();
    Probe probe{this};
    EXPECT_TRUE(Near(probe.At(0.05f, 0.05f), kRed));
    EXPECT_TRUE(Near(probe.At(0.95f, 0.95f), kRed));
    EXPECT_TRUE(Near(probe.At(-0.05f, 0.5f), kBlack));
    EXPECT_TRUE(Near(probe.At(0.5f, 1.05f), kBlack));
    image->color = {0, 0, 1, 0.5f};
    Frame();
    // Blue at half alpha over black: 0.5 * 255 is 127.5, read as 128. No red of the first frame
    // shows through, so the second is not blended over it.
    EXPECT_TRUE(Near(probe.At(0.5f, 0.5f), {0, 0, 128, 255}));
}

TEST_F(ImageTest, ASpriteStretchesOverItsRectangleTintedByTheColour) {
    REQUIRE_PIXELS();
    ui::Image* image = Box("Picture", 100, 200, 800, 400, Color::White());
    image->SetSprite(kQuadrants);
    Frame();
    // Probe assumes a width of 400; this image is 800 wide, so it needs its own mapping.
    auto at = [&](float u, float v) {
        Vec2 p = Screen(100 + 800 * u, 200 + 400 * v);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(Near(at(0.25f, 0.75f), kRed)) << "the sprite's top left";
    EXPECT_TRUE(Near(at(0.75f, 0.75f), kGreen));
    EXPECT_TRUE(Near(at(0.25f, 0.25f), kBlue));
    EXPECT_TRUE(Near(at(0.75f, 0.25f), kWhite));
    image->color = {1, 1, 1, 0.5f};
    Frame();
    EXPECT_TRUE(Near(at(0.75f, 0.25f), {128, 128, 128, 255}));
}

TEST_F(ImageTest, AFilledImageShowsThePartItsAmountSays) {
    REQUIRE_PIXELS();
    struct Case {
        const char* name;
        ui::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vec2> shown, hidden;  // fractions of the image
    };
    using M = ui::FillMethod;
    // Origins 0 and 1 are left and right, or bottom and top; for the radial fill 0 is the bottom,
    // 2 the top and 3 the left. Angles are measured round the centre: the clockwise eighth covers
    // 45 degrees from straight down, where (0.4, 0.1) lies about 14 degrees round and (0.1, 0.4)
    // about 76.
    const Case cases[] = {
        {"from the left", M::Horizontal, 0, true, 0.5f, {{0.25f, 0.5f}}, {{0.75f, 0.5f}}},
        {"from the right", M::Horizontal, 1, true, 0.5f, {{0.75f, 0.5f}}, {{0.25f, 0.5f}}},
        {"from the bottom", M::Vertical, 0, true, 0.3f, {{0.5f, 0.1f}}, {{0.5f, 0.5f}}},
        {"from the top", M::Vertical, 1, true, 0.3f, {{0.5f, 0.9f}}, {{0.5f, 0.5f}}},
        {"a clockwise quarter from the bottom",
         M::Radial360,
         0,
         true,
         0.25f,
         {{0.25f, 0.25f}},
         {{0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}},
        {"a counter-clockwise quarter from the bottom",
         M::Radial360,
         0,
         false,
         0.25f,
         {{0.75f, 0.25f}},
         {{0.25f, 0.25f}, {0.25f, 0.75f}}},
        {"half from the top", M::Radial360, 2, true, 0.5f, {{0.75f, 0.5f}, {0.9f, 0.9f}}, {{0.25f, 0.5f}}},
        {"three quarters from the left",
         M::Radial360,
         3,
         true,
         0.75f,
         {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}},
         {{0.25f, 0.25f}}},
        {"an eighth from the bottom", M::Radial360, 0, true, 0.125f, {{0.4f, 0.1f}}, {{0.1f, 0.4f}}},
        {"nothing", M::Radial360, 0, true, 0, {}, {{0.5f, 0.5f}, {0.1f, 0.1f}}},
        {"everything", M::Radial360, 0, true, 1, {{0.05f, 0.05f}, {0.95f, 0.95f}, {0.5f, 0.5f}}, {}},
    };
    // One image serves the whole table; each pass sets all four fill properties, so no case
    // inherits from the one before.
    ui::Image* image = Box("Fill", 100, 200, 400, 400, {0, 1, 0, 1});
    image->type = ui::ImageType::Filled;
    Probe probe{this};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        Frame();
        for (Vec2 p : c.shown) EXPECT_TRUE(Near(probe.At(p.x, p.y), kGreen)) << p.x << ", " << p.y;
        for (Vec2 p : c.hidden) EXPECT_TRUE(Near(probe.At(p.x, p.y), kBlack)) << p.x << ", " << p.y;
    }
    // A filled sprite is cut, not squeezed.
    image->SetSprite(kQuadrants);
    image->color = Color::White();
    image->fillMethod = M::Horizontal;
    image->fillOrigin = 0;
    // At half, the left part keeps its place and size: red over blue, then nothing. Squeezing the
    // whole sprite into the left half would bring green and white in from u = 0.25.
    image->fillAmount = 0.5f;
    Frame();
    EXPECT_TRUE(Near(probe.At(0.25f, 0.75f), kRed));
    EXPECT_TRUE(Near(probe.At(0.25f, 0.25f), kBlue));
    EXPECT_TRUE(Near(probe.At(0.75f, 0.75f), kBlack));
}

TEST_F(ImageTest, ChildrenDrawOverParentsAndLaterSiblingsOverEarlierOnes) {
    REQUIRE_PIXELS();
    ui::Image* parent = Box("Parent", 0, 0, 1080, 1920, {1, 0, 0, 1});
    Box("Child", 100, 100, 400, 400, {0, 1, 0, 1}, &parent->gameObject());
    // Later overlaps Child for x from 300 to 500. The samples add one layer each: (50, 50) has the
    // parent alone, (200, 300) adds the child, (400, 300) adds Later.
    Box("Later", 300, 100, 400, 400, {0, 0, 1, 1});
    Frame();
    auto at = [&](float x, float y) {
        Vec2 p = Screen(x, y);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(Near(at(50, 50), kRed));
    EXPECT_TRUE(Near(at(200, 300), kGreen)) << "the child over its parent";
    EXPECT_TRUE(Near(at(400, 300), kBlue)) << "a later sibling of the parent over the child";
    // A canvas with a higher order covers this one, whatever its hierarchy.
    GameObject* top = world.CreateObject("Top Canvas");
    auto* topCanvas = top->AddComponent<ui::Canvas>();
    top->AddComponent<ui::CanvasScaler>();
    topCanvas->sortingOrder = 5;
    Box("Cover", 0, 0, 200, 200, {1, 1, 1, 1}, top);
    // The cover sits over (50, 50). Order 5 against 1 puts its canvas on top; order 0 further down
    // puts it under, and red shows again.
    canvas->sortingOrder = 1;
    Frame();
    EXPECT_TRUE(Near(at(50, 50), kWhite));
    topCanvas->sortingOrder = 0;
    Frame();
    EXPECT_TRUE(Near(at(50, 50), kRed));
    // An inactive element draws nothing, nor do its children.
    parent->gameObject().SetActive(false);
    Frame();
    // Later starts at x = 300, so it does not reach this point; black means the child went with
    // its inactive parent.
    EXPECT_TRUE(Near(at(200, 300), kBlack));
}

}  // namespace
}  // namespace engine::test
