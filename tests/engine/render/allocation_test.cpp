// A drawn map is drawn sixty times a second for minutes; in steady state a
// frame must not touch the heap, whatever the masks do. This binary counts
// every operator new of the process, so it holds nothing else.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "engine/render/frame_builder.h"
#include "engine/render/overlay_drawable.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_mask.h"
#include "render_fixture.h"
#include "tests/support/allocation_counter.h"

using rubout_test::allocations;
using rubout_test::counting;

namespace engine::test {
namespace {

// A full-screen ad's card: opaque over the whole output.
class Card : public OverlayDrawable {
  public:
    void DrawOverlay(FrameBuilder& frame, Vec2 size) override {
        const Vec2 corners[4] = {{0, size.y}, size, {size.x, 0}, {0, 0}};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        frame.AddQuad(0, corners, uvs, {0, 0, 1, 1});
    }
};

class SteadyFrameTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        AddSprite("quadrants.svg", {0, 0}, 20, MaskInteraction::VisibleInsideMask);
        AddSprite("square.svg", {0, 0}, 30, MaskInteraction::VisibleOutsideMask)->sortingOrder = 1;
        auto* shape = world.CreateObject("Shape")->AddComponent<ShapeRenderer>();
        shape->SetPolygonPoints({{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}});
        emitter = world.CreateObject("Sparks")->AddComponent<ParticleEmitter>();
        emitter->rate = 120;
        emitter->lifetime = 0.5f;
        emitter->SetSprite(Data("disc.svg"));
        emitter->Play();
        stroke = world.CreateObject("Stroke");
        for (int i = 0; i < 2000; ++i) {
            GameObject* o = world.CreateObject("Mask", stroke);
            o->transform().SetLocalPosition(
                {-5 + 0.005f * static_cast<float>(i), 8 - 0.008f * static_cast<float>(i), 0});
            o->transform().SetLocalScale({0.6f, 0.6f, 1});
            o->AddComponent<SpriteMask>()->SetSprite(Data("disc.svg"));
        }
        // Warm up: textures made, every list and buffer at its size, and
        // each kind of stencil update done once.
        for (int i = 0; i < 30; ++i) Step(i);
    }

    // One frame in which masks move, the view creeps, particles come and go.
    void Step(int i) {
        stroke->Child(static_cast<size_t>(i * 7) % stroke->ChildCount())
            ->transform()
            .SetLocalPosition({static_cast<float>(i % 9) - 4, static_cast<float>(i % 13) - 6, 0});
        if (i % 10 == 0) camera->transform().SetPosition({0.01f * static_cast<float>(i % 3), 0, -10});
        world.Frame();
    }

    long AllocationsOver(int frames) {
        allocations = 0;
        counting = true;
        for (int i = 0; i < frames; ++i) Step(100 + i);
        counting = false;
        return allocations.load();
    }

    ParticleEmitter* emitter = nullptr;
    GameObject* stroke = nullptr;
};

TEST_F(SteadyFrameTest, TheCounterSeesAllocations) {
    allocations = 0;
    counting = true;
    AddSprite("square.svg", {0, 0}, 1);
    counting = false;
    EXPECT_GT(allocations.load(), 0);
}

TEST_F(SteadyFrameTest, FramesDoNotAllocate) {
    EXPECT_EQ(AllocationsOver(120), 0);
    EXPECT_GT(emitter->AliveCount(), 0u);
    EXPECT_GT(renderer->LastFrame().masks, 1000u);
}

TEST_F(SteadyFrameTest, FramesUnderAFullScreenCardDoNotAllocate) {
    auto* card = world.CreateObject("Card")->AddComponent<Card>();
    card->coversScreen = true;
    // Up and down once, so the frame that comes back has been met too.
    for (int i = 0; i < 5; ++i) Step(40 + i);
    card->SetEnabled(false);
    for (int i = 0; i < 5; ++i) Step(50 + i);
    card->SetEnabled(true);
    Step(60);
    ASSERT_TRUE(renderer->LastFrame().covered);
    // The masks go on moving under the card.
    EXPECT_EQ(AllocationsOver(120), 0);
    card->SetEnabled(false);
    EXPECT_EQ(AllocationsOver(2), 0) << "the frames after the card";
    EXPECT_FALSE(renderer->LastFrame().covered);
}

}  // namespace
}  // namespace engine::test
