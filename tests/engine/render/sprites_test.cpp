// Sprite assets: sizes known without drawing, textures shared and re-drawn
// at the size they are shown, bad files logged once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log/log.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/sprite_raster.h"
#include "engine/render/svg_size.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// A width and height in absolute units win; percentages fall back to the viewBox, and a single
// given side takes the other from the viewBox's proportions.
TEST(SvgSizeTest, ReadsTheRootElementsSize) {
    struct Case {
        const char* svg;
        Vec2 size;
    };
    // Absolute units count 96 pixels to the inch, so 1in, 72pt, 25.4mm and 2.54cm all come to 96.
    // A width of 120 over a 60 x 30 viewBox gives a height of 120 * 30 / 60 = 60. The last two
    // cases hold decoys: a tag inside a comment, an element whose name merely starts with svg, and
    // an attribute that ends in width.
    const Case cases[] = {
        {R"(<svg width="200" height="100"></svg>)", {200, 100}},
        {R"(<svg width='200px' height='100px'/>)", {200, 100}},
        {R"(<svg viewBox="0 0 300 150"></svg>)", {300, 150}},
        {R"(<svg viewBox="10,20,30,40"></svg>)", {30, 40}},
        {R"(<svg width="100%" height="100%" viewBox="0 0 64 32"></svg>)", {64, 32}},
        {R"(<svg width="120" viewBox="0 0 60 30"></svg>)", {120, 60}},
        {R"(<svg height="90" viewBox="0 0 60 30"></svg>)", {180, 90}},
        {R"(<svg width="1in" height="72pt"></svg>)", {96, 96}},
        {R"(<svg width="25.4mm" height="2.54cm"></svg>)", {96, 96}},
        {"<?xml version=\"1.0\"?>\n<!-- <svg width=\"5\" height=\"5\"> -->\n<svg\n  width = \"40\"\n  "
         "height=\"20\">",
         {40, 20}},
        {R"(<svgs/><svg data-width="7" width="8" height="9"></svg>)", {8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        std::string error;
        auto size = SvgNaturalSize(c.svg, error);
        ASSERT_TRUE(size) << error;
        EXPECT_NEAR(size->x, c.size.x, 1e-3);
        EXPECT_NEAR(size->y, c.size.y, 1e-3);
    }
}

// One side without a viewBox has no proportions to work from, and em depends on a font size that
// the root element alone does not give.
TEST(SvgSizeTest, RefusesWhatGivesNoSize) {
    for (const char* svg : {"", "<html></html>", "<svg", "<svg></svg>", R"(<svg width="10"></svg>)",
                            R"(<svg width="0" height="0"></svg>)", R"(<svg width="5em" height="5em"></svg>)",
                            R"(<svg viewBox="0 0 0 10"></svg>)", R"(<svg width="-3" height="4"></svg>)"}) {
        SCOPED_TRACE(svg);
        std::string error;
        EXPECT_FALSE(SvgNaturalSize(svg, error));
        EXPECT_FALSE(error.empty());
    }
}

// Buckets are powers of two and the sizes halfway between them (16, 24, 32 ... 128, 192), rounded
// up so that a raster has at least the pixels asked for, until the 4096 cap.
TEST(RasterBucketTest, StepsOfAHalfOctaveUpToTheCap) {
    struct Case {
        float pixels;
        int bucket;
    };
    for (Case c : {Case{0, 16}, Case{16, 16}, Case{16.5f, 24}, Case{25, 32}, Case{100, 128}, Case{129, 192},
                   Case{1080, 1536}, Case{1920, 2048}, Case{4000, 4096}, Case{1e9f, 4096}}) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(RasterBucket(c.pixels), c.bucket);
        // The widest step is from a power of two to 1.5 times it, so a raster's side stays within
        // 1.5 times the need: 129 gives 192, under 193.5. Below 16 the smallest bucket applies
        // instead.
        EXPECT_LE(static_cast<float>(RasterBucket(c.pixels)), std::max(16.0f, c.pixels * 1.5f));
    }
}

// Sizes need no GL context: the renderer here is never opened.
class SpriteSizeTest : public ::testing::Test {
  protected:
    // The renderer is added but not initialised. It has to be there all the same, because sprites
    // are looked up through it.
    SpriteSizeTest() { world.AddSubsystem<Renderer>(SmallHeadless()); }
    SpriteRenderer* Add(const std::string& file) {
        auto* s = world.CreateObject(file)->AddComponent<SpriteRenderer>();
        s->SetSprite(Data(file));
        return s;
    }
    World world;
};

// At 100 pixels a unit, 3 x 1.5 units stand for 300 x 150 pixels. The default pivot puts half of
// each side on either side of the object's position.
TEST_F(SpriteSizeTest, NaturalSizeIsReferencePixelsOverAHundred) {
    auto* square = Add("square.svg");
    EXPECT_EQ(square->DrawnSize(), (Vec2{1, 1}));
    auto* wide = Add("view_box_only.svg");
    EXPECT_EQ(wide->DrawnSize(), (Vec2{3, 1.5f}));
    Bounds2 b = wide->Bounds();
    EXPECT_EQ(b.min, (Vec2{-1.5f, -0.75f})) << "centred by default";
    EXPECT_EQ(b.max, (Vec2{1.5f, 0.75f}));
}

TEST_F(SpriteSizeTest, DrawnSizeAndBoundsFollowTheTransform) {
    GameObject* parent = world.CreateObject("Parent");
    parent->transform().SetLocalScale({2, -3, 1});
    parent->transform().SetLocalPosition({10, 0, 0});
    auto* s = Add("view_box_only.svg");
    // With false the child keeps its local position of (0, 0) and so lands on the parent at x =
    // 10, which the centre check at the end relies on.
    s->gameObject().SetParent(parent, false);
    s->gameObject().transform().SetLocalScale({0.5f, 1, 1});
    EXPECT_EQ(s->DrawnSize(), (Vec2{3, 4.5f})) << "3 x 1.5 times |(1, -3)|";
    // Turned a quarter, the child's 1.5-unit height lies along x (where the
    // parent doubles it) and its 1.5-unit width along y (tripled).
    s->gameObject().transform().SetLocalRotation(90);
    Bounds2 b = s->Bounds();
    EXPECT_NEAR(b.Size().x, 3, 1e-4);
    EXPECT_NEAR(b.Size().y, 4.5f, 1e-4);
    EXPECT_NEAR(b.Center().x, 10, 1e-4);
}

// Bounds grow from the pivot: this 1 x 2 unit sprite at y = 5 reaches from 5 to 7, where a centred
// pivot would give 4 to 6.
TEST_F(SpriteSizeTest, SidecarMovesThePivot) {
    auto* s = Add("pivot_bottom.svg");
    s->gameObject().transform().SetLocalPosition({0, 5, 0});
    Bounds2 b = s->Bounds();
    EXPECT_EQ(b.min, (Vec2{-0.5f, 5})) << "pivot at the bottom centre";
    EXPECT_EQ(b.max, (Vec2{0.5f, 7}));
}

// GetSprite gives null here, so callers must allow for a world that has no renderer.
TEST_F(SpriteSizeTest, WithoutARendererThereIsNoSize) {
    World bare;
    auto* s = bare.CreateObject("S")->AddComponent<SpriteRenderer>();
    s->SetSprite(Data("square.svg"));
    EXPECT_EQ(s->GetSprite(), nullptr);
    EXPECT_EQ(s->DrawnSize(), (Vec2{0, 0}));
}

TEST(SpriteCacheTest, BadFilesAreLoggedOnceNamingTheFile) {
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {Data("missing.svg"), "no such file"},
        {Data("no_size.svg"), "no usable width"},
        {Data("square.bmp"), "neither .svg nor .png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log::Capture capture;
        log::SetStderrEnabled(false);
        // A fresh cache for each case, since the cache is what remembers that a file has already
        // been reported.
        SpriteCache cache(RENDER_TEST_DATA);
        auto a = cache.Get(c.path);
        auto b = cache.Get(c.path);
        log::SetStderrEnabled(true);
        // A bad file still yields an object, marked as not valid. Callers must check the flag as
        // well as the pointer.
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->valid);
        EXPECT_EQ(a, b) << "the second ask is answered from the cache";
        ASSERT_EQ(capture.Count(log::Level::Error), 1u);
        EXPECT_TRUE(capture.HasFragment(log::Level::Error, c.path));
        EXPECT_TRUE(capture.HasFragment(log::Level::Error, c.why)) << capture.Lines()[0].text;
    }
}

TEST(SpriteCacheTest, PathsAreRelativeToTheContentRoot) {
    SpriteCache cache(RENDER_TEST_DATA);
    auto sprite = cache.Get("square.svg");
    ASSERT_TRUE(sprite && sprite->valid);
    EXPECT_EQ(sprite->file, std::filesystem::path(RENDER_TEST_DATA) / "square.svg");
    EXPECT_EQ(cache.Get(""), nullptr);
}

// Each sidecar member is judged by itself. The one-number pivot falls back to the centre and the
// size member is reported, while 50 pixels a unit still applies, making the 100-pixel square 2
// units wide.
TEST(SpriteCacheTest, BadSidecarIsLoggedAndTheSpriteStillDraws) {
    // The process id keeps test processes that run side by side out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("rubout_sidecar_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The sidecar is found by the sprite's file name, so the sprite is copied here to keep the bad
    // sidecar away from the shared test data.
    std::filesystem::copy_file(Data("square.svg"), dir / "a.svg",
                               std::filesystem::copy_options::overwrite_existing);
    { std::ofstream(dir / "a.svg.sprite.json") << R"({"pivot": [0.5], "pixelsPerUnit": 50, "size": 3})"; }
    log::Capture capture;
    log::SetStderrEnabled(false);
    SpriteCache cache(dir);
    auto sprite = cache.Get("a.svg");
    log::SetStderrEnabled(true);
    ASSERT_TRUE(sprite && sprite->valid);
    EXPECT_EQ(sprite->pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->WorldSize(), (Vec2{2, 2})) << "the good member still counts";
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "a.svg.sprite.json: at /pivot:"));
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "a.svg.sprite.json: at /size:"));
    std::filesystem::remove_all(dir);
}

class SpriteTextureTest : public RenderTest {};

TEST_F(SpriteTextureTest, ASpriteDrawnFiveThousandTimesIsOneTexture) {
    // Integer division makes 100 rows of 50. x runs from -5 to 4.8 and y from -9 to 8.82, inside
    // the 10.8 x 19.2 unit view, so the count of 5000 does not hang on how sprites out of view are
    // treated.
    for (int i = 0; i < 5000; ++i)
        AddSprite("disc.svg", {static_cast<float>(i % 50) * 0.2f - 5, (i / 50) * 0.18f - 9}, 0.4f);
    Frame();
    TextureStats stats = renderer->Textures();
    EXPECT_EQ(stats.count, 1u);
    EXPECT_EQ(stats.bytes, 16u * 16u * 4u) << "0.4 units = 10 px on screen: the smallest raster";
    // One draw call is possible because the sprites share a texture and no state changes between
    // them.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1u);
    EXPECT_EQ(renderer->LastFrame().drawables, 5000u);
}

// Width in pixels of the ramp across the left edge of a white square on black.
int EdgeWidth(Renderer& renderer, int y, int fromX, int toX) {
    int ramp = 0;
    for (int x = fromX; x < toX; ++x) {
        Rgba8 c = renderer.ReadPixel(x, y);
        // Counts pixels that are neither near black nor near white. Red alone is enough, as the
        // three channels are equal in a blend of black and white.
        if (c.r > 20 && c.r < 235) ++ramp;
    }
    return ramp;
}

TEST_F(SpriteTextureTest, SvgIsRasterisedAgainWhenDrawnMuchLarger) {
    // disc.svg is 100 px: 1 unit, 25 screen pixels here.
    auto* s = AddSprite("disc.svg", {0, 0}, 1);
    // With no raster to fall back on, the first one is made within the frame that needs it: 25 px
    // rounds up to 32.
    Frame();
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")), (std::vector<int>{32}));

    s->gameObject().transform().SetLocalScale({10, 10, 1});  // 250 px
    Frame();
    // Drawn with the raster it has while the worker draws the new size,
    // which the next frame (headless: always the next) draws with.
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")), (std::vector<int>{32}));
    EXPECT_EQ(renderer->PendingTextures(), 1u);
    Frame();
    EXPECT_EQ(renderer->PendingTextures(), 0u);
    // The small raster is kept beside the new one.
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")), (std::vector<int>{32, 256}));
    // Crisp: the disc's rim at the centre row is at most two pixels of blend,
    // where the 32 px raster stretched eight times would smear it over many.
    int rimLeft = 135 - 125;
    // The disc is 250 px wide and centred at x = 135, so its rim is at x = 10 and the scan covers
    // 4 to 15.
    EXPECT_LE(EdgeWidth(*renderer, 240, rimLeft - 6, rimLeft + 6), 2);

    // By itself 175 px would round up to 192, but a larger raster that already exists is used
    // instead of making another.
    s->gameObject().transform().SetLocalScale({7, 7, 1});  // 175 px: the 256 raster still fits
    Frame();
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")), (std::vector<int>{32, 256}));

    s->gameObject().transform().SetLocalScale({200, 200, 1});  // 5000 px: beyond the cap
    // The first frame asks for the new raster and the second takes it in.
    Frame();
    Frame();
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")), (std::vector<int>{32, 256, 4096}));
    s->gameObject().transform().SetLocalScale({400, 400, 1});
    Frame();
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")).size(), 3u) << "the cap serves anything larger";
}

// The longer side of 150 px decides and rounds up to 192. Going by the 25 px side would give 32
// and a blurred sprite.
TEST_F(SpriteTextureTest, StretchedSpriteUsesItsLongerScreenSide) {
    auto* s = AddSprite("square.svg", {0, 0}, 1);
    s->gameObject().transform().SetLocalScale({1, 6, 1});  // 25 x 150 px
    s->gameObject().transform().SetLocalRotation(90);      // turning does not change what it needs
    Frame();
    EXPECT_EQ(renderer->RasterSides(Data("square.svg")), (std::vector<int>{192}));
}

// Two sprites over three frames make six chances to complain, yet the shared cache reports the
// file once. The blue background showing through proves that no placeholder is drawn.
TEST_F(SpriteTextureTest, MissingSpriteLogsOneErrorAndDrawsNothing) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    camera->backgroundColor = {0, 0, 1, 1};
    AddSprite("missing.svg", {0, 0}, 4);
    AddSprite("missing.svg", {1, 0}, 4);
    for (int i = 0; i < 3; ++i) Frame();
    log::SetStderrEnabled(true);
    EXPECT_EQ(capture.Count(log::Level::Error), 1u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "missing.svg"));
    EXPECT_TRUE(Near(At({0, 0}), kBlue));
    EXPECT_EQ(renderer->Textures().count, 0u);
}

TEST_F(SpriteTextureTest, APrewarmedSpriteIsReadyTheNextFrameAndStaysUnused) {
    const auto disc = renderer->Sprites().Get(Data("disc.svg"));
    ASSERT_TRUE(disc && disc->valid);
    // The last argument tells the renderer to keep the raster even while nothing draws it.
    renderer->PrewarmSprite(*disc, 100, true);
    renderer->PrewarmSprite(*disc, 90, true);  // the same raster: asked for once
    // Still one after two calls: the 128 px raster queued for 100 px covers 90 px as well.
    EXPECT_EQ(renderer->PendingTextures(), 1u);
    Frame();
    EXPECT_EQ(renderer->PendingTextures(), 0u);
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")), (std::vector<int>{128}));

    // Drawn for the first time at 100 px: the prewarmed raster serves it, and
    // nothing new is drawn into pixels.
    SpriteRenderer* drawn = AddSprite("disc.svg", {0, 0}, 4);
    Frame();
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")), (std::vector<int>{128}));
    EXPECT_EQ(renderer->PendingTextures(), 0u);

    // Kept: however long nothing draws it, it is not let go; one asked for
    // without keeping is.
    const auto square = renderer->Sprites().Get(Data("square.svg"));
    ASSERT_TRUE(square && square->valid);
    renderer->PrewarmSprite(*square, 100, false);
    // From here neither sprite is drawn, so the keep argument is what separates the two outcomes
    // after 800 frames.
    drawn->SetEnabled(false);
    for (int i = 0; i < 800; ++i) Frame();
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")), (std::vector<int>{128}));
    EXPECT_TRUE(renderer->RasterSides(Data("square.svg")).empty());
}

TEST_F(SpriteTextureTest, PngIsDrawnAsItIs) {
    // A 4 x 2 PNG, left half red, right half half-transparent green.
    Image image{4, 2, {}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Alpha is stored unmultiplied: green stays 255 beside an alpha of 128, and drawing
            // over black is what brings it down to 128.
            uint8_t px[4] = {static_cast<uint8_t>(x < 2 ? 255 : 0), static_cast<uint8_t>(x < 2 ? 0 : 255), 0,
                             static_cast<uint8_t>(x < 2 ? 255 : 128)};
            image.rgba.insert(image.rgba.end(), px, px + 4);
        }
    auto file =
        std::filesystem::temp_directory_path() / ("rubout_png_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(WritePng(image, file, error)) << error;

    auto* s = world.CreateObject("Png")->AddComponent<SpriteRenderer>();
    s->SetSprite(file.string());
    // At 100 pixels a unit the image is 0.04 x 0.02 units, so 100 times that is 4 x 2 and each
    // image pixel covers one unit. The probes at x = -1.5 and 1.5 hit the centres of the outer
    // columns, away from any blending in the middle.
    s->gameObject().transform().SetLocalScale({100, 100, 1});  // 4 x 2 units
    Frame();
    EXPECT_EQ(s->DrawnSize(), (Vec2{4, 2}));
    EXPECT_TRUE(Near(At({-1.5f, 0}), kRed));
    EXPECT_TRUE(Near(At({1.5f, 0}), {0, 128, 0, 255}));
    EXPECT_EQ(renderer->RasterSides(file.string()), (std::vector<int>{4})) << "one raster, whatever the size";
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine::test
