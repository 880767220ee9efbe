// A group drawn as one picture: it looks as it does drawn part by part, it
// costs one draw call, it is drawn into its picture again only when what it
// shows changes, it still takes taps, and its texture goes with it.
#include "engine/ui/picture_group.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/frame_builder.h"
#include "engine/render/overlay_drawable.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

const std::string kQuadrants = std::string(UI_TEST_DATA) + "/quadrants.svg";

bool NotoInstalled() {
    return std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
}

// An ad-like strip: a translucent background, a picture, a label, a button.
class PictureGroupTest : public UiTest {
  public:
    void SetUp() override {
        if (!NotoInstalled()) GTEST_SKIP() << "the Noto fonts are not installed";
        UiTest::SetUp();
        if (!Drawn()) GTEST_SKIP() << "no offscreen GL context: " << renderer->LastError();
        // A backdrop the translucent parts blend over.
        Box("Backdrop", 0, 0, 1080, 1920, {0.2f, 0.4f, 0.3f, 1});
        background = Box("Strip", 40, 100, 1000, 300, {0.9f, 0.9f, 1, 0.8f});
        strip = &background->gameObject();
        picture = Box("Creative", 20, 20, 260, 260, Color::White(), strip);
        picture->SetSprite(kQuadrants);
        auto* rt = Rect("Title", {0, 0}, {0, 0}, {300, 120}, {800, 220}, strip);
        title = rt->gameObject().AddComponent<ui::Text>();
        title->text = "Loading 15%";
        title->fontSize = 80;
        title->color = {0.1f, 0.1f, 0.2f, 1};
        install = Box("Install", 820, 80, 160, 140, {0.2f, 0.5f, 0.95f, 1}, strip);
        install->gameObject().AddComponent<ui::Button>()->onClick.AddListener([this] { ++clicks; });
        group = strip->AddComponent<ui::PictureGroup>();
    }

    // The frame as the group draws it, and as its parts draw it one by one.
    Image Grouped() {
        Frame();
        return renderer->ReadPixels();
    }
    Image PartByPart() {
        group->SetEnabled(false);
        Frame();
        Image direct = renderer->ReadPixels();
        group->SetEnabled(true);
        return direct;
    }
    static ::testing::AssertionResult Same(const Image& a, const Image& b) {
        if (a.width != b.width || a.height != b.height)
            return ::testing::AssertionFailure() << "sizes differ";
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (auto near = Near(a.At(x, y), b.At(x, y), 2); !near)
                    return near << " at (" << x << ", " << y << ")";
        return ::testing::AssertionSuccess();
    }

    GameObject* strip = nullptr;
    ui::Image *background = nullptr, *picture = nullptr, *install = nullptr;
    ui::Text* title = nullptr;
    ui::PictureGroup* group = nullptr;
    int clicks = 0;
};

TEST_F(PictureGroupTest, LooksAsItsPartsDoInOneDrawCallDrawnIntoItsPictureOnce) {
    const Image grouped = Grouped();
    const size_t groupedCalls = renderer->LastFrame().drawCalls;
    EXPECT_EQ(renderer->LastFrame().pictures, 1u);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(group->Renders(), 1u) << "nothing changed, so the picture was kept";
    EXPECT_EQ(renderer->LastFrame().picturesDrawn, 0u);
    const Image direct = PartByPart();
    EXPECT_EQ(renderer->LastFrame().pictures, 0u);
    EXPECT_LT(groupedCalls, renderer->LastFrame().drawCalls);
    EXPECT_EQ(groupedCalls, 2u) << "the backdrop, then the whole strip";
    EXPECT_TRUE(Same(grouped, direct));
}

TEST_F(PictureGroupTest, EachChangeShowsOnTheFrameItHappens) {
    struct Case {
        const char* what;
        std::function<void(PictureGroupTest&)> change;
    };
    const Case cases[] = {
        // Same length, same size: only the label's pixels say it changed.
        {"a text", [](PictureGroupTest& t) { t.title->text = "Loading 16%"; }},
        {"a colour",
         [](PictureGroupTest& t) {
             t.install->color = {0.9f, 0.3f, 0.1f, 1};
         }},
        {"a place",
         [](PictureGroupTest& t) { t.picture->GetComponent<ui::RectTransform>()->anchoredPosition.x += 40; }},
        {"a sprite", [](PictureGroupTest& t) { t.picture->SetSprite(""); }},
        {"the whole strip's size",
         [](PictureGroupTest& t) { t.strip->GetComponent<ui::RectTransform>()->sizeDelta.y += 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grouped();
        const uint64_t before = group->Renders();
        c.change(*this);
        const Image grouped = Grouped();
        EXPECT_EQ(group->Renders(), before + 1);
        EXPECT_TRUE(Same(grouped, PartByPart()));
    }
    // Hidden and shown again, it is drawn afresh (the textures it used may be gone).
    Grouped();
    strip->SetActive(false);
    Frame();
    strip->SetActive(true);
    const uint64_t before = group->Renders();
    Grouped();
    EXPECT_EQ(group->Renders(), before + 1);
}

TEST_F(PictureGroupTest, ItsButtonsStillTakeTaps) {
    Grouped();
    TapAt(Screen(40 + 820 + 80, 100 + 80 + 70));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PictureGroupTest, ItsTextureGoesWithIt) {
    Grouped();
    EXPECT_EQ(renderer->PictureCount(), 1u);
    world.Destroy(strip);
    for (int i = 0; i < 240; ++i) Frame();
    EXPECT_EQ(renderer->PictureCount(), 0u);
}

// Content that shows only inside or outside the masks cannot be kept
// apart from them: it is drawn directly.
class MaskedPicture : public OverlayDrawable {
  public:
    Picture picture;
    void DrawOverlay(FrameBuilder& frame, Vec2) override {
        const Vec2 corners[4] = {{10, 60}, {60, 60}, {60, 10}, {10, 10}};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        frame.BeginPicture(picture);
        frame.AddQuad(0, corners, uvs, {1, 0, 0, 1}, MaskInteraction::VisibleOutsideMask);
        frame.EndPicture();
    }
};

TEST_F(PictureGroupTest, ContentThatMeetsTheMasksIsDrawnDirectly) {
    world.Destroy(canvasObject);
    Frame();  // the strip goes at the end of this frame
    auto* masked = world.CreateObject("Masked")->AddComponent<MaskedPicture>();
    Frame();
    EXPECT_EQ(renderer->LastFrame().pictures, 0u);
    EXPECT_EQ(masked->picture.Renders(), 0u);
    EXPECT_TRUE(Near(Pixel(30, kHeight - 30), kRed));
}

}  // namespace
}  // namespace engine::test
