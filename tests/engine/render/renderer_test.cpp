// The renderer as the app uses it: opening, reading frames back, drawing
// in a window, and both GL paths drawing the same pixels.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/sprite_mask.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

using RendererTest = RenderTest;

TEST_F(RendererTest, OpensTheOffscreenContextAtTheAskedSize) {
    EXPECT_TRUE(renderer->Initialised());
    EXPECT_FALSE(renderer->GlDescription().empty());
    // With Near checks elsewhere in this suite, 480 rows at 25 pixels a unit make the view 19.2
    // units high and 10.8 wide, which is the arithmetic behind the pixel positions used in these
    // tests.
    EXPECT_EQ(renderer->OutputSize(), (Vec2{270, 480}));
    Frame();
    Image image = renderer->ReadPixels();
    EXPECT_EQ(image.width, 270);
    EXPECT_EQ(image.height, 480);
}

TEST_F(RendererTest, ScreenshotHoldsTheSamePixelsAsReadPixels) {
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    // Something that tells top from bottom and left from right.
    AddSprite("quadrants.svg", {-2, 5}, 3);
    AddSprite("disc.svg", {3, -6}, 2, MaskInteraction::None, {1, 1, 0, 0.5f});
    Frame();
    // The process id in the name keeps test processes running at the same time from writing over
    // one another's file.
    auto file =
        std::filesystem::temp_directory_path() / ("rubout_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(renderer->SaveScreenshot(file));
    // No Frame() runs between the save and this read, so both show the same drawn frame and can be
    // compared byte for byte.
    Image expected = renderer->ReadPixels();
    Image saved;
    std::string error;
    ASSERT_TRUE(ReadImage(file, saved, error)) << error;
    // The file goes as soon as it is decoded, so a mismatch found below does not leave it behind.
    std::filesystem::remove(file);
    ASSERT_EQ(saved.width, expected.width);
    ASSERT_EQ(saved.height, expected.height);
    // PNG is lossless, so no tolerance is needed: 270 * 480 * 4 = 518400 bytes have to agree.
    EXPECT_TRUE(saved.rgba == expected.rgba);
    // Rows from the top: the red quadrant is up and to the left.
    Vec2 redPx = camera->WorldToScreen({-2.5f, 5.5f});
    // At 25 pixels a unit the point (-2.5, 5.5) lands near column 135 - 62.5 = 72 and row 240 -
    // 137.5 = 102. Rows count downwards, so a vertically flipped image would show background here
    // instead of red.
    EXPECT_TRUE(Near(saved.At(static_cast<int>(redPx.x), static_cast<int>(redPx.y)), kRed));
    EXPECT_TRUE(Near(renderer->ReadPixel(static_cast<int>(redPx.x), static_cast<int>(redPx.y)), kRed));
}

TEST_F(RendererTest, ScreenshotToAnUnwritablePlaceFailsAndSaysWhere) {
    Frame();
    log::Capture capture;
    // The error is expected, so it is kept off the test output; the capture still receives it, as
    // the last check relies on.
    log::SetStderrEnabled(false);
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-folder/shot.png"));
    log::SetStderrEnabled(true);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "/nonexistent-folder/shot.png"));
}

TEST_F(RendererTest, ComponentsMadeBeforeTheRendererAreDrawnToo) {
    World early;
    auto* cam = early.CreateObject("Camera")->AddComponent<Camera>();
    auto* s = early.CreateObject("Square")->AddComponent<SpriteRenderer>();
    s->SetSprite(Data("square.svg"));
    s->gameObject().transform().SetLocalScale({4, 4, 1});
    // The camera and the square already exist when the renderer joins the world, so it has to find
    // components that were added before it.
    auto& r = early.AddSubsystem<Renderer>(SmallHeadless());
    ASSERT_TRUE(r.Initialise()) << r.LastError();
    early.Frame();
    EXPECT_EQ(Camera::Main(early), cam);
    // The square is 4 units wide, or 100 pixels, centred on the view, so the middle pixel lies
    // well inside it.
    EXPECT_TRUE(Near(r.ReadPixel(135, 240), kWhite));
}

// One scene with every kind of state change, drawn on either GL path.
Image DrawScene(bool legacyGl, std::string& description) {
    World world;
    RenderOptions options = SmallHeadless();
    options.legacyGl = legacyGl;
    auto& r = world.AddSubsystem<Renderer>(options);
    // An empty image tells the caller that this GL path did not open. The caller decides whether
    // that means a skip or a failure.
    if (!r.Initialise()) return {};
    description = r.GlDescription();
    auto* cam = world.CreateObject("Camera")->AddComponent<Camera>();
    cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    auto sprite = [&](const char* file, Vec2 at, float scale, MaskInteraction mi, Color c, int order) {
        GameObject* o = world.CreateObject(file);
        o->transform().SetLocalPosition({at, 0});
        o->transform().SetLocalScale({scale, scale, 1});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetSprite(Data(file));
        s->maskInteraction = mi;
        s->color = c;
        s->sortingOrder = order;
    };
    // The three sprites overlap and are ordered 0, 1, 2. The first shows inside the masks, the
    // second covers the rest of the view because 30 units exceed its 10.8 x 19.2, and the
    // half-transparent disc makes blending part of the comparison.
    sprite("quadrants.svg", {0, 0}, 12, MaskInteraction::VisibleInsideMask, Color::White(), 0);
    sprite("square.svg", {0, 0}, 30, MaskInteraction::VisibleOutsideMask, {0.9f, 0.8f, 0.7f, 1}, 1);
    sprite("disc.svg", {2, 6}, 3, MaskInteraction::None, {0, 1, 1, 0.5f}, 2);
    // The masks step from (-4, 2) to (3.8, -1.9). Neighbours are about 0.22 units apart and 1.2
    // wide, so they overlap into one diagonal band, and a pixel under several masks has to count
    // as masked just like a pixel under one.
    for (int i = 0; i < 40; ++i) {
        GameObject* o = world.CreateObject("Mask");
        o->transform().SetLocalPosition(
            {-4 + 0.2f * static_cast<float>(i), 2 - 0.1f * static_cast<float>(i), 0});
        o->transform().SetLocalScale({1.2f, 1.2f, 1});
        o->AddComponent<SpriteMask>()->SetSprite(Data("disc.svg"));
    }
    world.Frame();
    // The pixels are returned by value because the world, and the renderer with it, ends with this
    // function.
    return r.ReadPixels();
}

TEST(RendererPathsTest, LegacyAndCoreGlDrawTheSamePixels) {
    std::string core, legacy;
    Image a = DrawScene(false, core);
    Image b = DrawScene(true, legacy);
    // Without a core context there is nothing to compare with, so the test is skipped. Once the
    // core path has opened, a legacy path that does not open is a failure.
    if (a.Empty()) GTEST_SKIP() << "no offscreen GL context";
    ASSERT_FALSE(b.Empty()) << "the 2.1 path did not open";
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    size_t differing = 0;
    // This counts channel bytes, not pixels, and lets rounding differ by one step: 127 against 128
    // passes, 127 against 129 counts. The equal sizes asserted above keep the index valid for both
    // images.
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (std::abs(int{a.rgba[i]} - int{b.rgba[i]}) > 1) ++differing;
    EXPECT_EQ(differing, 0u) << core << " vs " << legacy;
}

TEST(RendererOpenTest, NoDisplayIsAMessageNotACrash) {
    // A video driver that does not exist fails like a machine without a
    // display, whatever this machine has.
    const char* before = std::getenv("SDL_VIDEODRIVER");
    std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    log::Capture capture;
    log::SetStderrEnabled(false);
    World world;
    RenderOptions options;
    options.headless = false;
    auto& r = world.AddSubsystem<Renderer>(options);
    bool opened = r.Initialise();
    if (before)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (opened) {
        log::SetStderrEnabled(true);
        // Video stays open once any renderer opened it, so a run of the whole
        // binary gets here; ctest runs each test on its own, where it cannot.
        GTEST_SKIP() << "SDL video was already open in this process";
    }
    EXPECT_FALSE(opened);
    EXPECT_NE(r.LastError().find("no-such-display"), std::string::npos) << r.LastError();
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, r.LastError()));
    // The world still runs, and the renderer still answers.
    world.CreateObject("Camera")->AddComponent<Camera>();
    world.Frame();
    EXPECT_EQ(r.OutputSize(), (Vec2{540, 960}));
    EXPECT_EQ(r.ReadPixel(0, 0), Rgba8{});
    EXPECT_FALSE(r.SaveScreenshot("/tmp/never.png"));
    EXPECT_FALSE(r.DisplayOpen()) << "the event pump has no queue to read";
    log::SetStderrEnabled(true);
}

TEST(RendererWindowTest, WindowDrawsAtItsDrawableSizeAndFollowsResizes) {
    // The offscreen driver has windows too, so the window path runs here:
    // drawing at the drawable size, the copy to the window, the swap.
    const char* before = std::getenv("SDL_VIDEODRIVER");
    std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    World world;
    // Input joins before the renderer here and after it in the finger test below; the output size
    // reaches it in both orders.
    auto& input = world.AddSubsystem<Input>();
    RenderOptions options;
    options.headless = false;
    auto& r = world.AddSubsystem<Renderer>(options);
    bool opened = r.Initialise();
    if (before)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!opened) GTEST_SKIP() << r.LastError();
    EXPECT_EQ(r.OutputSize(), (Vec2{540, 960}));

    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
    auto* s = world.CreateObject("Square")->AddComponent<SpriteRenderer>();
    s->SetSprite(Data("square.svg"));
    world.Frame();
    EXPECT_EQ(input.ScreenSize(), (Vec2{540, 960}));
    // The one-unit square spans columns 245 to 295 around the centre. Column 270 is inside it, and
    // column 300, read next, is 5 pixels past its edge.
    EXPECT_TRUE(Near(r.ReadPixel(270, 480), kWhite)) << "a unit is 50 px at this size";
    EXPECT_TRUE(Near(r.ReadPixel(270 + 30, 480), kBlack));

    // The renderer offers no window handle to this test, so the window is found through the GL
    // context that is current on this thread.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 300, 400);
    // One frame is enough to pick up the new size: both the renderer and Input report it straight
    // afterwards.
    world.Frame();
    EXPECT_EQ(r.OutputSize(), (Vec2{300, 400}));
    EXPECT_EQ(input.ScreenSize(), (Vec2{300, 400}));
    EXPECT_EQ(r.ReadPixels().width, 300);
    // The same view height over fewer pixels: about 20.8 px a unit.
    Vec2 px = camera->WorldToScreen({0.45f, 0});
    // The square's right edge is at 150 + 0.5 * 20.83 = 160.4. The point 0.45 falls on column 159,
    // just inside, and 0.6 on column 162, just outside, so a scale left over from the old size
    // would fail one of the two.
    EXPECT_TRUE(Near(r.ReadPixel(static_cast<int>(px.x), static_cast<int>(px.y)), kWhite));
    px = camera->WorldToScreen({0.6f, 0});
    EXPECT_TRUE(Near(r.ReadPixel(static_cast<int>(px.x), static_cast<int>(px.y)), kBlack));
}

}  // namespace
}  // namespace engine::test
