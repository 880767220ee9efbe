// Anchors, offsets and the rectangles they give.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using ui::RectTransform;

::testing::AssertionResult Same(Vec2 a, Vec2 b) {
    // Each axis may differ by less than a thousandth of a unit, which absorbs float rounding. The
    // failure message gives both points.
    if (std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// Each case places one rectangle in the same parent and checks it twice: by the corners PlaceIn
// gives, and by the offsets worked back from those corners.
TEST(RectTransformTest, PlacesItselfInItsParentsRectangle) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Vec2 min, max;  // where the rectangle lands in a parent 1000 x 2000 from (0, 0)
    };
    // In the bottom-right case the anchor is (1000, 0). Moved by (-50, 50), the pivot lands on
    // (950, 50), and a centred 100 x 100 rectangle then runs from (900, 0) to (1000, 100). When
    // stretched, sizeDelta is added to the anchors' span: -100 leaves 900 of 1000.
    const Case cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {400, 950},
         {600, 1050}},
        {"moved from its anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {10, -20},
         {410, 930},
         {610, 1030}},
        {"top-left corner, pivot there",
         {0, 1},
         {0, 1},
         {0, 1},
         {300, 80},
         {20, -20},
         {20, 1900},
         {320, 1980}},
        {"bottom-right, centred pivot",
         {1, 0},
         {1, 0},
         {0.5f, 0.5f},
         {100, 100},
         {-50, 50},
         {900, 0},
         {1000, 100}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1000, 2000}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}, {20, 50}, {980, 1950}},
        {"a bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 160}, {0, 0}, {0, 0}, {1000, 160}},
        {"stretched, pivot off centre",
         {0, 0},
         {1, 1},
         {0, 0},
         {-100, -100},
         {30, 40},
         {30, 40},
         {930, 1940}},
    };
    const ui::Rect parent{0, 0, 1000, 2000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.sizeDelta = c.sizeDelta;
        rt.anchoredPosition = c.anchoredPosition;
        RectTransform::Placement p = rt.PlaceIn(parent);
        // The placed rectangle is relative to its pivot, so the pivot's position has to be added
        // to get a corner in the parent's coordinates.
        EXPECT_TRUE(Same(p.pivotPosition + p.rect.Min(), c.min));
        EXPECT_TRUE(Same(p.pivotPosition + p.rect.Max(), c.max));
        // The offsets are the corners' distances from the anchors.
        Vec2 anchorLow = RectTransform::Mul(parent.Size(), c.anchorMin);
        Vec2 anchorHigh = RectTransform::Mul(parent.Size(), c.anchorMax);
        // With margins the low corner (20, 50) less the anchor (0, 0) gives (20, 50). The high
        // corner (980, 1950) less (1000, 2000) gives (-20, -50), so an inset is negative on the
        // high side.
        EXPECT_TRUE(Same(rt.OffsetMin(), c.min - anchorLow));
        EXPECT_TRUE(Same(rt.OffsetMax(), c.max - anchorHigh));
    }
}

// An offset is not a field of its own: setting it has to change both the size and the anchored
// position. How much the position moves depends on the pivot, hence the centred and corner pivots.
TEST(RectTransformTest, SettingOneOffsetKeepsTheOtherCorner) {
    struct Case {
        const char* name;
        Vec2 pivot;
        bool setMin;
        Vec2 value;
    };
    const Case cases[] = {
        {"min, centred pivot", {0.5f, 0.5f}, true, {10, 444}},
        {"min, pivot at the top right", {1, 1}, true, {-30, 12}},
        {"max, centred pivot", {0.5f, 0.5f}, false, {-25, -60}},
        {"max, pivot at the bottom left", {0, 0}, false, {7, 9}},
    };
    const ui::Rect parent{0, 0, 1080, 1920};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform rt;
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.pivot = c.pivot;
        // Both corners start away from their anchors, so a setter that reset the other one would
        // show. With the centred pivot the offsets begin at (15, 25) and (-5, -15).
        rt.sizeDelta = {-20, -40};
        rt.anchoredPosition = {5, 5};
        // The corner that must not move has to be read before the setter runs.
        Vec2 otherBefore = c.setMin ? rt.OffsetMax() : rt.OffsetMin();
        RectTransform::Placement before = rt.PlaceIn(parent);
        if (c.setMin)
            rt.SetOffsetMin(c.value);
        else
            rt.SetOffsetMax(c.value);
        EXPECT_TRUE(Same(c.setMin ? rt.OffsetMin() : rt.OffsetMax(), c.value));
        EXPECT_TRUE(Same(c.setMin ? rt.OffsetMax() : rt.OffsetMin(), otherBefore));
        RectTransform::Placement after = rt.PlaceIn(parent);
        if (c.setMin) {
            EXPECT_TRUE(
                Same(after.pivotPosition + after.rect.Max(), before.pivotPosition + before.rect.Max()));
            // The low anchor is the parent's origin, so the low corner equals the offset itself.
            EXPECT_TRUE(Same(after.pivotPosition + after.rect.Min(), c.value));
        } else {
            EXPECT_TRUE(
                Same(after.pivotPosition + after.rect.Min(), before.pivotPosition + before.rect.Min()));
            // The high offset counts from the parent's top-right corner: (-25, -60) puts the
            // corner at (1055, 1860).
            EXPECT_TRUE(Same(after.pivotPosition + after.rect.Max(), parent.Max() + c.value));
        }
    }
}

TEST(RectTransformTest, TheSettingsPanelSlidesUpByItsBottomLeftOffset) {
    // The panel fills the screen down to its bottom offset, which a sequence
    // moves from 444 to 0 in fifteen steps of 29.6.
    RectTransform pop;
    // The pivot keeps its default. Only the bottom edge is driven, so each step changes the height
    // and the top has to stay at 1920.
    pop.anchorMin = {0, 0};
    pop.anchorMax = {1, 1};
    pop.sizeDelta = {0, 0};
    const ui::Rect screen{0, 0, 1080, 1920};
    float y = 444;
    pop.SetOffsetMin({0, y});
    // Sixteen positions are checked, from 444 down to 0 after fifteen steps. The offset moves
    // after each check, so the loop leaves it one step further on, at 444 - 473.6 = -29.6.
    for (int step = 0; step <= 15; ++step) {
        RectTransform::Placement p = pop.PlaceIn(screen);
        // The check allows a small error because y is lowered by a rounded 29.6f over and over.
        EXPECT_NEAR(p.pivotPosition.y + p.rect.y, y, 1e-3) << "step " << step;
        EXPECT_NEAR(p.pivotPosition.y + p.rect.y + p.rect.height, 1920, 1e-3) << "the top stays";
        EXPECT_NEAR(p.rect.width, 1080, 1e-3);
        y -= 29.6f;
        pop.SetOffsetMin({0, y});
    }
    EXPECT_NEAR(pop.OffsetMin().y, 444 - 16 * 29.6f, 1e-2);
    // One call restores the start whatever the steps left behind, giving a height of 1476.
    pop.SetOffsetMin({0, 444});
    EXPECT_NEAR(pop.PlaceIn(screen).rect.height, 1920 - 444, 1e-3) << "closing puts it straight back";
}

using RectLayoutTest = UiTest;

TEST_F(RectLayoutTest, RectanglesFollowTheirParentsAndTheTransformScalesAboutThePivot) {
    // Canvas 1080 x 1920 units on 270 x 480 pixels.
    auto* panel = Rect("Panel", {0, 0}, {1, 1}, {40, 40}, {-40, -40});
    // Both anchors sit on the panel's top-right corner, so the offsets give a 200 x 100 rectangle
    // that ends exactly there.
    auto* child = Rect("Child", {1, 1}, {1, 1}, {-200, -100}, {0, 0}, &panel->gameObject());
    // GetRect answers before any layout has run. The panel is 1080 - 80 by 1920 - 80 units, and
    // its centred pivot puts the low corner at minus half of that.
    EXPECT_EQ(panel->GetRect(), (ui::Rect{-500, -920, 1000, 1840}));
    EXPECT_EQ(child->GetRect(), (ui::Rect{-100, -50, 200, 100}));
    canvas->UpdateLayout();
    // The child's top-right corner sits 40 units in from the screen's.
    Vec2 corner = child->ScreenMatrix().Apply(child->LaidRect().Max());
    // ScreenMatrix takes pivot-relative units to output pixels with y upwards. The corner at
    // (1040, 1880) units comes out at (260, 470).
    EXPECT_TRUE(Same(corner, {(1080 - 40) / 4.0f, (1920 - 40) / 4.0f}));
    // A popup at scale 0.5 shrinks about its pivot, its centre here.
    panel->gameObject().transform().SetLocalScale({0.5f, 0.5f, 1});
    // The new scale reaches ScreenMatrix through another layout.
    canvas->UpdateLayout();
    Vec2 centre = panel->ScreenMatrix().Apply({0, 0});
    EXPECT_TRUE(Same(centre, {135, 240}));
    // The panel's high corner is (500, 920) from its pivot. Half the scale and a quarter of a
    // pixel per unit make that (62.5, 115) pixels from the centre.
    EXPECT_TRUE(Same(panel->ScreenMatrix().Apply(panel->LaidRect().Max()), {135 + 62.5f, 240 + 115}));
    EXPECT_EQ(panel->GetRect(), (ui::Rect{-500, -920, 1000, 1840})) << "scale does not change the rectangle";
    // A plain object in between passes its parent's rectangle on.
    GameObject* group = world.CreateObject("Group", canvasObject);
    // The group has no RectTransform, so the anchors have to be measured against the canvas above
    // it.
    auto* inner = Rect("Inner", {0, 0}, {1, 0}, {0, 0}, {0, 100}, group);
    EXPECT_EQ(inner->GetRect().width, 1080);
    canvas->UpdateLayout();
    // The low corner has zero offsets from the canvas's origin, so it must land on the screen's
    // bottom-left corner.
    EXPECT_TRUE(Same(inner->ScreenMatrix().Apply(inner->LaidRect().Min()), {0, 0}));
}

}  // namespace
}  // namespace engine::test
