// An overlay that covers the whole screen (a full-screen ad's card) hides
// the world: while it is up the world, its masks and the overlays under it
// are not drawn, and once it goes the world looks exactly as it would had
// it never come, whatever the masks and the camera did meanwhile.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/frame_builder.h"
#include "engine/render/overlay_drawable.h"
#include "engine/render/sprite_mask.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// A plain rectangle in output pixels; the whole output unless told.
class Panel : public OverlayDrawable {
  public:
    Color color = Color::White();
    Vec2 from{0, 0};
    Vec2 to{1e6f, 1e6f};  // clipped to the output
    int drawn = 0;
    void DrawOverlay(FrameBuilder& frame, Vec2 size) override {
        ++drawn;
        const float x1 = std::min(to.x, size.x), y1 = std::min(to.y, size.y);
        const Vec2 corners[4] = {{from.x, y1}, {x1, y1}, {x1, from.y}, from};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        frame.AddQuad(0, corners, uvs, color);
    }
};

// A drawn map: a red picture showing inside the masks, a white drawing
// outside them, and a stroke of disc masks across the middle.
struct MapScene {
    World world;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::vector<GameObject*> masks;

    bool Open() {
        renderer = &world.AddSubsystem<Renderer>(SmallHeadless());
        if (!renderer->Initialise()) return false;
        GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag(Camera::kMainTag);
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
        Add("square.svg", MaskInteraction::VisibleInsideMask, {1, 0, 0, 1}, 0);
        Add("square.svg", MaskInteraction::VisibleOutsideMask, Color::White(), 1);
        for (int i = 0; i < 12; ++i)
            masks.push_back(AddMask({-4.5f + 0.8f * static_cast<float>(i), 0.3f * i}));
        return true;
    }
    void Add(const std::string& file, MaskInteraction interaction, Color color, int order) {
        GameObject* o = world.CreateObject(file);
        o->transform().SetLocalScale({30, 30, 1});
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetSprite(Data(file));
        s->maskInteraction = interaction;
        s->color = color;
        s->sortingOrder = order;
    }
    GameObject* AddMask(Vec2 at) {
        GameObject* o = world.CreateObject("Mask");
        o->transform().SetLocalPosition({at, 0});
        o->transform().SetLocalScale({1.2f, 1.2f, 1});
        o->AddComponent<SpriteMask>()->SetSprite(Data("disc.svg"));
        return o;
    }
    Panel* AddPanel(Color color, int order, bool covers) {
        auto* p = world.CreateObject("Panel")->AddComponent<Panel>();
        p->color = color;
        p->sortingOrder = order;
        p->coversScreen = covers;
        return p;
    }
};

// Pixels that differ between two frames of the same size.
size_t Differing(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return static_cast<size_t>(-1);
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
    return n;
}

class CoveringOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!scene.Open() || !reference.Open()) GTEST_SKIP() << "no offscreen GL context";
        // The same start in both: textures made, the stencil laid.
        for (int i = 0; i < 3; ++i) {
            scene.world.Frame();
            reference.world.Frame();
        }
    }
    MapScene scene, reference;
};

TEST_F(CoveringOverlayTest, WhileUpOnlyItAndWhatIsAboveItAreDrawn) {
    Panel* below = scene.AddPanel({0, 1, 0, 1}, 5, false);
    Panel* card = scene.AddPanel({0, 0, 1, 1}, 10, true);
    Panel* above = scene.AddPanel({1, 1, 0, 1}, 20, false);
    above->to = {20, 20};
    scene.world.Frame();
    const FrameStats& stats = scene.renderer->LastFrame();
    EXPECT_TRUE(stats.covered);
    EXPECT_EQ(stats.drawables, 0u);
    EXPECT_EQ(stats.maskDrawCalls, 0u);
    EXPECT_EQ(stats.masksDrawn, 0u);
    EXPECT_EQ(stats.masksLookedAt, 0u);
    EXPECT_EQ(stats.overlays, 2u) << "the card and the one above it";
    EXPECT_EQ(below->drawn, 0) << "what the card hides is not even asked for";
    EXPECT_EQ(card->drawn, 1);
    EXPECT_TRUE(Near(scene.renderer->ReadPixel(135, 240), kBlue)) << "where the masks lie";
    EXPECT_TRUE(Near(scene.renderer->ReadPixel(5, 5), kBlue));
    EXPECT_TRUE(Near(scene.renderer->ReadPixel(10, 470), {255, 255, 0, 255})) << "the overlay above the card";

    // Two that cover: the upper hides the lower.
    Panel* upper = scene.AddPanel({1, 0, 0, 1}, 15, true);
    scene.world.Frame();
    EXPECT_EQ(card->drawn, 1);
    EXPECT_EQ(upper->drawn, 1);
    EXPECT_TRUE(Near(scene.renderer->ReadPixel(135, 240), kRed));

    // A panel that does not say it covers is drawn over the world as ever.
    upper->gameObject().SetActive(false);
    card->coversScreen = false;
    scene.world.Frame();
    EXPECT_FALSE(scene.renderer->LastFrame().covered);
    EXPECT_GT(scene.renderer->LastFrame().drawables, 0u);
    EXPECT_EQ(below->drawn, 1);
}

TEST_F(CoveringOverlayTest, TheWorldAfterItIsTheWorldItWouldHaveBeen) {
    struct Case {
        const char* what;
        std::function<void(MapScene&)> meanwhile;  // done to both scenes while the card is up in one
    };
    const Case cases[] = {
        {"nothing changes", [](MapScene&) {}},
        {"a mask is laid",
         [](MapScene& s) {
             s.AddMask({2, -3});
         }},
        {"a mask moves (its old place is cleared)",
         [](MapScene& s) {
             s.masks[3]->transform().SetLocalPosition({-2, -6, 0});
         }},
        {"a mask goes", [](MapScene& s) { s.masks[7]->SetActive(false); }},
        {"the camera moves",
         [](MapScene& s) {
             s.camera->transform().SetPosition({0.4f, -0.2f, -10});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel* card = scene.AddPanel({0, 0, 1, 1}, 10, true);
        scene.world.Frame();
        ASSERT_TRUE(scene.renderer->LastFrame().covered);
        c.meanwhile(scene);
        c.meanwhile(reference);
        for (int i = 0; i < 3; ++i) {
            scene.world.Frame();
            reference.world.Frame();
        }
        scene.world.Destroy(&card->gameObject());
        scene.world.Frame();  // the card goes at the end of this frame
        scene.world.Frame();
        reference.world.Frame();
        ASSERT_FALSE(scene.renderer->LastFrame().covered);
        EXPECT_GT(scene.renderer->LastFrame().masks, 0u);
        EXPECT_EQ(Differing(scene.renderer->ReadPixels(), reference.renderer->ReadPixels()), 0u);
    }
}

TEST_F(CoveringOverlayTest, ALongCoverKeepsTheWorldsTextures) {
    const size_t before = scene.renderer->Textures().count;
    Panel* card = scene.AddPanel({0, 0, 1, 1}, 10, true);
    // Longer than a texture may go unused before it is let go.
    for (int i = 0; i < 800; ++i) scene.world.Frame();
    EXPECT_GE(scene.renderer->Textures().count, before) << "the world's textures were let go under the card";
    card->SetEnabled(false);
    scene.world.Frame();
    reference.world.Frame();
    EXPECT_EQ(Differing(scene.renderer->ReadPixels(), reference.renderer->ReadPixels()), 0u)
        << "the first frame after the card";
}

}  // namespace
}  // namespace engine::test
