#include "engine/render/dynamic_image.h"

#include "engine/render/drawable.h"
#include "engine/render/frame_builder.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// Draws a changing image as a 4 x 4 unit quad centred on its object.
struct Canvas : Drawable {
    DynamicImage image;
    void Draw(FrameBuilder& frame) override {
        uint32_t texture = frame.TextureFor(image);
        if (!texture) return;
        Vec2 p = transform().Position().xy();
        const Vec2 corners[4] = {p + Vec2{-2, 2}, p + Vec2{2, 2}, p + Vec2{2, -2}, p + Vec2{-2, -2}};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        frame.AddQuad(texture, corners, uvs, Color::White());
    }
};

void Fill(Image& image, ImageRect r, Rgba8 c) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

class DynamicImageTest : public RenderTest {};

TEST_F(DynamicImageTest, OnlyTheChangedRectangleIsUploadedAndShown) {
    Canvas* canvas = world.CreateObject("canvas")->AddComponent<Canvas>();
    Image red{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
    Fill(red, {0, 0, 64, 64}, kRed);
    canvas->image.Assign(std::move(red));
    Frame();
    EXPECT_EQ(canvas->image.LastUploadBytes(), 64u * 64 * 4);
    EXPECT_TRUE(Near(At({-1, 1}), kRed));

    // Cut a transparent hole in the top-left quarter: the sprite's left-top
    // quarter of the quad now shows the black background.
    Fill(canvas->image.EditPixels(), {0, 0, 32, 32}, Rgba8{0, 0, 0, 0});
    canvas->image.MarkDirty({0, 0, 32, 32});
    Frame();
    EXPECT_EQ(canvas->image.LastUploadBytes(), 32u * 32 * 4);
    EXPECT_TRUE(Near(At({-1, 1}), kBlack)) << Describe(At({-1, 1}));
    EXPECT_TRUE(Near(At({1, -1}), kRed));

    Frame();
    EXPECT_EQ(canvas->image.LastUploadBytes(), 0u) << "nothing changed, nothing sent";
}

TEST_F(DynamicImageTest, TheTextureGoesWithItsImage) {
    GameObject* obj = world.CreateObject("canvas");
    Canvas* canvas = obj->AddComponent<Canvas>();
    Image img{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
    canvas->image.Assign(std::move(img));
    Frame();
    size_t with = renderer->Textures().count;
    world.Destroy(obj);
    // The cache lets textures go on its sweep; run frames until it has.
    for (int i = 0; i < 400; ++i) Frame();
    EXPECT_LT(renderer->Textures().count, with);
}

}  // namespace
}  // namespace engine::test
