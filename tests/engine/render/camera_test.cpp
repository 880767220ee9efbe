// Cameras: what part of the world a screen shows, and which camera is main.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// Checks each axis on its own, so the tolerance bounds x and y separately and not the length of
// the difference.
void ExpectNear(Vec2 actual, Vec2 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST(CameraTest, ViewKeepsTheHeightAndWidensWithTheAspect) {
    struct Case {
        Vec2 screen;
        float orthographicSize;
        Vec2 cameraAt;
        Vec2 viewSize;  // world units
    };
    // The orthographic size is half the view's height, and the width follows from the screen's
    // aspect: 2 * 9.6 = 19.2 high, and 19.2 * 1080 / 1920 = 10.8 wide. At 1170 by 2532 the same
    // height leaves 19.2 * 1170 / 2532 = 8.872.
    const Case cases[] = {
        {{1080, 1920}, 9.6f, {0, 0}, {10.8f, 19.2f}},  // the reference: 100 px a unit both ways
        {{540, 960}, 9.6f, {0, 0}, {10.8f, 19.2f}},    // the default window: same view, fewer pixels
        {{270, 480}, 5, {3, -2}, {5.625f, 10}},
        {{1920, 1080}, 9.6f, {0, 0}, {34.1333f, 19.2f}},  // landscape shows more sideways, never less height
        {{1000, 1000}, 2, {-1, 1}, {4, 4}},
        {{1170, 2532}, 9.6f, {0, 0}, {8.8720f, 19.2f}},  // a tall phone: narrower
    };
    World world;
    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " size " << c.orthographicSize);
        camera->orthographicSize = c.orthographicSize;
        camera->transform().SetPosition({c.cameraAt, -10});
        ExpectNear(camera->ViewSize(c.screen), c.viewSize, 1e-3f, "view size");
        Vec2 half = c.viewSize * 0.5f;
        // Pixels count down from the top and world y counts up, so pixel (0, 0) is at minus half
        // the width but plus half the height. In the 270 by 480 case with the camera at (3, -2)
        // that is (3 - 2.8125, -2 + 5) = (0.1875, 3).
        ExpectNear(camera->ScreenToWorld({0, 0}, c.screen), {c.cameraAt.x - half.x, c.cameraAt.y + half.y},
                   1e-3f, "top-left pixel corner");
        ExpectNear(camera->ScreenToWorld(c.screen, c.screen), {c.cameraAt.x + half.x, c.cameraAt.y - half.y},
                   1e-3f, "bottom-right pixel corner");
        ExpectNear(camera->ScreenToWorld(c.screen * 0.5f, c.screen), c.cameraAt, 1e-4f, "centre");
        // Here the tolerance is in pixels, not world units, which is why it is looser than the
        // ones above.
        ExpectNear(camera->WorldToScreen(c.cameraAt + Vec2{0, half.y}, c.screen), {c.screen.x / 2, 0}, 1e-2f,
                   "top edge");
        // Some of these points lie on half pixels, so the round trip also fails if either
        // direction rounds to whole pixels.
        for (Vec2 p : {Vec2{10, 20}, Vec2{c.screen.x - 1, 3}, Vec2{123.5f, c.screen.y - 0.5f}})
            ExpectNear(camera->WorldToScreen(camera->ScreenToWorld(p, c.screen), c.screen), p, 1e-2f,
                       "round trip");
    }
}

// A size of 0 gives a view without height, which WorldToScreen would divide by, and a 0 by 0
// screen has no aspect. The results need to be finite, so no NaN or infinity spreads into
// positions; their values are left open.
TEST(CameraTest, DegenerateSizesStayFinite) {
    World world;
    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
    camera->orthographicSize = 0;
    Vec2 w = camera->ScreenToWorld({10, 10}, {100, 100});
    Vec2 s = camera->WorldToScreen({1, 1}, {100, 100});
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    Vec2 none = camera->ScreenToWorld({10, 10}, {0, 0});
    EXPECT_TRUE(std::isfinite(none.x) && std::isfinite(none.y));
}

TEST(CameraTest, WithoutARendererScreenIsTheReference) {
    World world;
    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
    EXPECT_EQ(camera->ScreenSize(), (Vec2{1080, 1920}));
    // Uses the overload without a screen size, which falls back on the reference screen. The
    // camera is untouched, so this also pins its default size: half of 19.2 up and half of 10.8 to
    // the right.
    ExpectNear(camera->ScreenToWorld({1080, 0}), {5.4f, 9.6f}, 1e-4f, "top-right");
}

// Which camera is main, with or without a renderer keeping the list.
void CheckMainCameraChoice(World& world) {
    // An empty world has no main camera, so callers must be ready for nullptr. This also means the
    // function needs a world without cameras to start with.
    EXPECT_EQ(Camera::Main(world), nullptr);
    GameObject* a = world.CreateObject("A");
    auto* first = a->AddComponent<Camera>();
    GameObject* b = world.CreateObject("B");
    auto* tagged = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), first) << "no tag: the first";
    b->SetTag(Camera::kMainTag);
    EXPECT_EQ(Camera::Main(world), tagged) << "the tagged one wins";
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), first) << "a disabled camera is not main";
    // Turned back on before its object is switched off, so the next check tests the inactive
    // object alone.
    tagged->SetEnabled(true);
    b->SetActive(false);
    EXPECT_EQ(Camera::Main(world), first) << "nor one on an inactive object";
    a->SetActive(false);
    // The tagged camera's object is still inactive from above, so now neither camera qualifies;
    // the tag does not rescue one that is switched off.
    EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST(CameraTest, MainIsTheTaggedCameraElseTheFirst) {
    World world;
    CheckMainCameraChoice(world);
}

// Runs the very same steps as the test above, so the choice made from the renderer's list cannot
// drift from the one made without it.
TEST(CameraTest, MainIsChosenAlikeWithARenderer) {
    World world;
    world.AddSubsystem<Renderer>(SmallHeadless());  // not opened: lists only
    CheckMainCameraChoice(world);
}

using CameraDrawTest = RenderTest;

TEST_F(CameraDrawTest, SpritesLandWhereWorldToScreenSays) {
    camera->orthographicSize = 4;
    camera->transform().SetPosition({2, 1, -10});
    AddSprite("disc.svg", {3, 2}, 0.2f, MaskInteraction::None, {0, 1, 0, 1});
    Frame();
    // The pixel numbers below rest on this size: its centre, (135, 240), is where the camera's own
    // position lands.
    EXPECT_EQ(renderer->OutputSize(), (Vec2{270, 480}));
    Vec2 px = camera->WorldToScreen({3, 2});
    // 480 px over 8 units: 60 px a unit; (3, 2) is 1 right and 1 up of the camera.
    ExpectNear(px, {135 + 60, 240 - 60}, 1e-3f, "pixel");
    EXPECT_TRUE(Near(renderer->ReadPixel(195, 180), kGreen));
    // A disc 0.2 units across at 60 px a unit has a radius of 6 px, so 9 px from its centre is
    // background.
    EXPECT_TRUE(Near(renderer->ReadPixel(195 + 9, 180), kBlack)) << "the disc is 12 px across";
    ExpectNear(camera->ScreenToWorld({195, 180}), {3, 2}, 1e-4f, "back");
}

}  // namespace
}  // namespace engine::test
