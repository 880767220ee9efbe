// Masks: what the drawn maps are made of. A stroke lays disc masks; the
// drawing (visible outside masks) goes where they lie and the picture
// (visible inside masks) shows there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/sprite_mask.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// The tests set up layers and masks, call Frame() and then read single points with At(). A change
// to the world shows in the pixels only after the next Frame(), so each group of checks follows
// one.
class MaskTest : public RenderTest {
  protected:
    // A disc of radius `radius` world units.
    SpriteMask* AddMask(Vec2 position, float radius = 1, GameObject* parent = nullptr) {
        GameObject* o = world.CreateObject("Mask", parent);
        o->transform().SetLocalPosition({position, 0});
        // The disc sprite is one unit across at scale 1, so the scale is the wanted diameter:
        // radius 0.3 gives scale 0.6. A mask with a parent also takes on that parent's transform.
        o->transform().SetLocalScale({2 * radius, 2 * radius, 1});
        auto* m = o->AddComponent<SpriteMask>();
        m->SetSprite(Data("disc.svg"));
        return m;
    }
    // Full-screen layers, as a drawn map has them.
    SpriteRenderer* AddDrawing(Color color = Color::White()) {
        // Size 30 covers the whole view. The drawing and the picture have opposite mask
        // interactions, so a given pixel shows one or the other.
        auto* s = AddSprite("square.svg", {0, 0}, 30, MaskInteraction::VisibleOutsideMask, color);
        s->sortingOrder = 1;
        return s;
    }
    // With the default colours a pixel tells which layer it came from: red is the picture, white
    // the drawing, black the bare background.
    SpriteRenderer* AddPicture(Color color = {1, 0, 0, 1}) {
        return AddSprite("square.svg", {0, 0}, 30, MaskInteraction::VisibleInsideMask, color);
    }
};

// There is no picture here, so masked pixels fall through to the black background. The edge probes
// sit 0.2 units to either side of the radius (1.8 is 0.8 from the centre at x = 1, 2.2 is 1.2), so
// smoothing or rounding at the rim cannot decide the result.
TEST_F(MaskTest, DrawingDisappearsExactlyUnderAMask) {
    AddDrawing();
    AddMask({1, 2}, 1);
    Frame();
    EXPECT_TRUE(Near(At({1, 2}), kBlack)) << "at the mask's centre";
    EXPECT_TRUE(Near(At({1.8f, 2}), kBlack)) << "just inside its radius";
    EXPECT_TRUE(Near(At({2.2f, 2}), kWhite)) << "just outside its radius";
    EXPECT_TRUE(Near(At({1, 3.2f}), kWhite)) << "just above it";
    EXPECT_TRUE(Near(At({-4, -8}), kWhite)) << "far away";
}

TEST_F(MaskTest, PictureShowsOnlyInsideMasks) {
    AddPicture();
    AddMask({-2, 0}, 1);
    AddMask({2, 0}, 1);
    Frame();
    EXPECT_TRUE(Near(At({-2, 0}), kRed));
    EXPECT_TRUE(Near(At({2, 0}), kRed));
    EXPECT_TRUE(Near(At({0, 0}), kBlack)) << "between the masks";
    // This point is 1.3 above the centre of a mask of radius 1, so it checks the vertical extent
    // as well as the gap between the two discs.
    EXPECT_TRUE(Near(At({2, 1.3f}), kBlack)) << "just outside one";
}

TEST_F(MaskTest, RubbingOutTheDrawingRevealsThePicture) {
    AddPicture();
    AddDrawing();
    AddMask({0, 0}, 1.5f);
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kRed));
    EXPECT_TRUE(Near(At({0, 2}), kWhite));
}

TEST_F(MaskTest, WithoutMasksTheDrawingCoversAllAndThePictureNothing) {
    AddPicture();
    AddDrawing();
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kWhite));
    AddDrawing()->gameObject().SetActive(false);  // an extra, hidden drawing changes nothing
    Frame();
    EXPECT_TRUE(Near(At({3, -5}), kWhite));
}

// A full-screen sprite with no interaction must be blue at the mask's centre, where a masked
// drawing would have a hole.
TEST_F(MaskTest, SpritesWithoutInteractionIgnoreMasks) {
    AddSprite("square.svg", {0, 0}, 30, MaskInteraction::None, {0, 0, 1, 1});
    AddMask({0, 0}, 1);
    Frame();
    EXPECT_TRUE(Near(At({0, 0}), kBlue));
}

TEST_F(MaskTest, AlphaCutoffDecidesWhichTexelsMask) {
    // half_alpha.svg is 2 x 1 units: the left half at alpha 0.5, the right
    // half opaque. Drawn at scale 3 it spans -3..3 across the origin.
    AddDrawing();
    GameObject* o = world.CreateObject("Mask");
    o->transform().SetLocalScale({3, 3, 1});
    auto* mask = o->AddComponent<SpriteMask>();
    mask->SetSprite(Data("half_alpha.svg"));
    struct Case {
        float cutoff;
        bool leftMasks;
    };
    // The middle cutoffs lie close around the left half's alpha of 0.5: 0.49 still masks and 0.51
    // does not. They avoid 0.5 itself, which eight-bit alpha cannot hold exactly. At 1.0 the
    // opaque half must go on masking, so an alpha equal to the cutoff counts.
    for (Case c :
         {Case{0.0f, true}, Case{0.2f, true}, Case{0.49f, true}, Case{0.51f, false}, Case{1.0f, false}}) {
        SCOPED_TRACE(testing::Message() << "cutoff " << c.cutoff);
        // One live mask serves every case, so the test also needs a new cutoff to reach the
        // stencil on the next frame without the mask being moved or made again.
        mask->SetAlphaCutoff(c.cutoff);
        Frame();
        EXPECT_TRUE(Near(At({-1.5f, 0}), c.leftMasks ? kBlack : kWhite)) << "left half";
        EXPECT_TRUE(Near(At({1.5f, 0}), kBlack)) << "right half";
        // The quad is 3 units high and ends at y = 1.5. Even at cutoff 0, where any alpha passes,
        // nothing outside it may be masked.
        EXPECT_TRUE(Near(At({-1.5f, 2}), kWhite)) << "above the mask's quad";
    }
}

// One mask goes through every step, and each step starts from the state the last one left, so the
// order matters. Hiding is tested by object, by component and by parent, and each is undone before
// the next step.
TEST_F(MaskTest, MasksFollowRunTimeChangesOnTheNextFrame) {
    AddDrawing();
    SpriteMask* mask = AddMask({-2, 0}, 1);
    GameObject& o = mask->gameObject();
    Frame();
    ASSERT_TRUE(Near(At({-2, 0}), kBlack));

    o.transform().SetLocalPosition({2, 3, 0});
    Frame();
    EXPECT_TRUE(Near(At({-2, 0}), kWhite)) << "moved away: the old place shows again";
    EXPECT_TRUE(Near(At({2, 3}), kBlack)) << "moved: masks the new place";

    o.SetActive(false);
    Frame();
    EXPECT_TRUE(Near(At({2, 3}), kWhite)) << "hidden";
    o.SetActive(true);
    Frame();
    EXPECT_TRUE(Near(At({2, 3}), kBlack)) << "shown again (a pooled mask reused)";

    mask->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(At({2, 3}), kWhite)) << "component disabled";
    // No frame is drawn here; the check after the re-parenting shows that the component is on
    // again.
    mask->SetEnabled(true);

    // Re-parented under a moved parent, keeping its local place.
    GameObject* stroke = world.CreateObject("Stroke");
    stroke->transform().SetLocalPosition({-3, -4, 0});
    // Passing false keeps the local position (2, 3) and lets the world position change with the
    // new parent.
    o.SetParent(stroke, false);
    Frame();
    EXPECT_TRUE(Near(At({2, 3}), kWhite));
    EXPECT_TRUE(Near(At({-1, -1}), kBlack)) << "parent (-3, -4) plus local (2, 3)";

    // Moving the parent moves the mask; hiding the parent hides it.
    stroke->transform().SetLocalPosition({0, -4, 0});
    Frame();
    EXPECT_TRUE(Near(At({2, -1}), kBlack));
    stroke->SetActive(false);
    Frame();
    EXPECT_TRUE(Near(At({2, -1}), kWhite));
    stroke->SetActive(true);
    Frame();
    ASSERT_TRUE(Near(At({2, -1}), kBlack));

    world.Destroy(stroke);
    Frame();  // destroyed at the end of this frame, after drawing
    Frame();
    EXPECT_TRUE(Near(At({2, -1}), kWhite)) << "destroyed with its parent";
    // The mask must also have left the renderer's own count, not merely have stopped showing.
    EXPECT_EQ(renderer->MaskCount(), 0u);
}

TEST_F(MaskTest, FiveThousandMasksAreOneStencilDrawWithOneTexture) {
    AddPicture();
    AddDrawing();
    GameObject* stroke = world.CreateObject("Stroke");
    // A stroke zig-zagging over the whole screen, as a player rubs.
    for (int i = 0; i < 5000; ++i) {
        float t = static_cast<float>(i) / 5000.0f;
        // The fmod term makes ten sweeps from right to left and back. At i = 0 it gives x = 4.5;
        // at i = 250, t * 20 is 1 and x = -4.5. Meanwhile y falls steadily from 8.5 to nearly
        // -8.5.
        float x = -4.5f + 9.0f * std::fabs(std::fmod(t * 20, 2.0f) - 1.0f);
        float y = 8.5f - 17.0f * t;
        AddMask({x, y}, 0.3f, stroke);
    }
    Frame();
    const FrameStats& stats = renderer->LastFrame();
    EXPECT_EQ(stats.masks, 5000u);
    EXPECT_EQ(stats.maskDrawCalls, 1u);
    EXPECT_EQ(stats.drawCalls, 3u) << "the masks, the picture and the drawing";
    // All the masks have the same scale, so the disc needs rasterising at one size only. A second
    // size would mean a second texture and could split the single mask draw.
    EXPECT_EQ(renderer->RasterSides(Data("disc.svg")).size(), 1u);
    EXPECT_EQ(renderer->Textures().count, 2u) << "the disc and the square";
    // The stroke's first mask is at (-4.5 + 9 * 1, 8.5) = (4.5, 8.5).
    EXPECT_TRUE(Near(At({4.5f, 8.5f}), kRed));
    // No mask centre lies left of -4.5, so this point is at least 0.7 away from each of them, well
    // beyond the 0.3 radius.
    EXPECT_TRUE(Near(At({-5.2f, 9.4f}), kWhite)) << "the top-left corner was never rubbed";
}

// The counters show how much mask work a frame did, and the pixels show that the kept stencil is
// still right. Both are needed: skipping work is easy if the picture may go stale.
TEST_F(MaskTest, TheStencilKeepsWhatDidNotChange) {
    AddPicture();
    AddDrawing();
    std::vector<SpriteMask*> grid;
    // Centres are one unit apart with radius 0.3, which leaves unmasked gaps of 0.4. The point
    // (-4, -4.5) lies midway between two discs and stays white until a mask is laid there.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            grid.push_back(AddMask({-4.5f + static_cast<float>(x), -4.5f + static_cast<float>(y)}, 0.3f));
    Frame();
    EXPECT_EQ(renderer->LastFrame().masksDrawn, 100u);

    Frame();
    EXPECT_EQ(renderer->LastFrame().masksDrawn, 0u) << "nothing changed";
    EXPECT_EQ(renderer->LastFrame().maskDrawCalls, 0u);
    EXPECT_EQ(renderer->LastFrame().masksLookedAt, 0u) << "a mask that did not move is not looked at";
    // Neither a layer change on the camera's object nor a new object without a sprite alters any
    // mask or the view, so the stencil stays valid.
    camera->gameObject().SetLayer(3);
    world.CreateObject("Elsewhere")->transform().SetLocalPosition({1, 1, 0});
    Frame();
    EXPECT_EQ(renderer->LastFrame().masksLookedAt, 0u) << "nor when other things move";
    EXPECT_TRUE(Near(At({-4.5f, -4.5f}), kRed)) << "yet still masked";
    EXPECT_TRUE(Near(At({-4, -4.5f}), kWhite));

    AddMask({-4, -4.5f}, 0.3f);
    AddMask({5, 9}, 0.3f);
    Frame();
    EXPECT_EQ(renderer->LastFrame().masksDrawn, 2u) << "a stroke going on draws only its new masks";
    EXPECT_EQ(renderer->LastFrame().masksLookedAt, 2u);
    EXPECT_TRUE(Near(At({-4, -4.5f}), kRed));

    // A pooled mask taken from one place and laid at another.
    grid[55]->gameObject().SetActive(false);
    // Index 55 is row 5, column 5, which is the mask at (0.5, 0.5). It is hidden, moved and shown
    // again before a single Frame(), so the renderer has to clear the old place although the mask
    // is active again by then.
    grid[55]->gameObject().transform().SetLocalPosition({3, 8, 0});
    grid[55]->gameObject().SetActive(true);
    Frame();
    EXPECT_LE(renderer->LastFrame().masksDrawn, 3u)
        << "only the moved one, and its neighbours if they reach in";
    EXPECT_TRUE(Near(At({0.5f, 0.5f}), kWhite)) << "where it was";
    EXPECT_TRUE(Near(At({3, 8}), kRed)) << "where it is";
    // Clearing the old place must not take away part of the disc next to it, which is why
    // neighbours may be drawn again.
    EXPECT_TRUE(Near(At({1.5f, 0.5f}), kRed)) << "its old neighbour";

    camera->transform().SetPosition({0.5f, 0, -10});
    Frame();
    // The total is the 100 of the grid and the 2 added later; the moved mask is still one of the
    // hundred.
    EXPECT_EQ(renderer->LastFrame().masksDrawn, 102u) << "a new view draws everything";
    EXPECT_TRUE(Near(At({3, 8}), kRed));
}

// Two identical worlds, one drawing every mask every frame; whatever happens
// to the masks, the reused stencil must show exactly what a full redraw shows.
TEST(StencilReuseTest, MatchesDrawingEveryMaskEveryFrame) {
    // The pointers are into this side's own world, which owns the objects. Both mask lists change
    // in step, so one index finds matching masks on both sides.
    struct Side {
        World world;
        Renderer* renderer = nullptr;
        Camera* camera = nullptr;
        GameObject* stroke = nullptr;
        GameObject* nested = nullptr;  // a group inside the stroke's, moved on its own
        std::vector<GameObject*> masks;
    };
    Side sides[2];
    for (int i = 0; i < 2; ++i) {
        Side& side = sides[i];
        RenderOptions options = SmallHeadless();
        // Side 0 reuses its stencil, and side 1 is the reference that redraws it in full.
        options.reuseStencil = i == 0;
        side.renderer = &side.world.AddSubsystem<Renderer>(options);
        if (!side.renderer->Initialise()) GTEST_SKIP() << side.renderer->LastError();
        side.camera = side.world.CreateObject("Camera")->AddComponent<Camera>();
        auto* picture = side.world.CreateObject("Picture")->AddComponent<SpriteRenderer>();
        picture->SetSprite(Data("quadrants.svg"));
        picture->gameObject().transform().SetLocalScale({20, 20, 1});
        picture->maskInteraction = MaskInteraction::VisibleInsideMask;
        side.stroke = side.world.CreateObject("Stroke");
        side.nested = side.world.CreateObject("Nested", side.stroke);
    }
    // The fixed seed gives the same changes on each run, so a failing frame number can be
    // reproduced.
    Random random(7);
    auto both = [&](auto&& action) {
        for (Side& side : sides) action(side);
    };
    for (int frame = 0; frame < 200; ++frame) {
        int what = random.Range(0, 12);
        // The random values are drawn once, outside the lambda. Drawn inside it, they would differ
        // between the sides and the worlds would drift apart.
        float x = random.Range(-5.0f, 5.0f), y = random.Range(-9.0f, 9.0f), r = random.Range(0.1f, 1.2f);
        int pick = random.Range(0, 1000);
        both([&](Side& side) {
            size_t n = side.masks.size();
            // With 20 masks, a pick of 137 chooses index 17. With none, m stays null and the first
            // branch lays a mask, so the later branches can rely on m.
            GameObject* m = n ? side.masks[static_cast<size_t>(pick) % n] : nullptr;
            if (what <= 3 || !m) {  // lay a new one, mostly
                GameObject* o = side.world.CreateObject("Mask", side.stroke);
                o->transform().SetLocalPosition({x, y, 0});
                o->transform().SetLocalScale({2 * r, 2 * r, 1});
                o->AddComponent<SpriteMask>()->SetSprite(Data(pick % 3 ? "disc.svg" : "half_alpha.svg"));
                side.masks.push_back(o);
            } else if (what == 4) {
                m->transform().SetLocalPosition({x, y, 0});
            } else if (what == 5) {
                m->SetActive(!m->ActiveSelf());
            } else if (what == 6) {
                // Dividing by the largest radius turns 0.1 to 1.2 into a cutoff between about 0.08
                // and 1.
                m->GetComponent<SpriteMask>()->SetAlphaCutoff(r / 1.2f);
            } else if (what == 7) {
                side.world.Destroy(m);
                // The world destroys the object at the end of the frame, so its pointer leaves the
                // list now, before a later pick could find it.
                side.masks.erase(side.masks.begin() +
                                 static_cast<std::ptrdiff_t>(static_cast<size_t>(pick) % n));
            } else if (what == 8 && pick % 4 == 0) {
                // The factor keeps the camera within about half a unit of the centre, so the masks
                // stay largely in view.
                side.camera->transform().SetPosition({x * 0.05f, y * 0.05f, -10});
            } else if (what == 8) {
                side.stroke->transform().SetLocalPosition({x * 0.1f, 0, 0});
            } else if (what == 10) {  // a laid mask handed to the other group, or back
                m->SetParent(m->Parent() == side.stroke ? side.nested : side.stroke, pick % 2 == 0);
            } else if (what == 11) {
                side.nested->transform().SetLocalRotation(x * 10);
            }
            // 9: a frame where nothing happens
            side.world.Frame();
        });
        Image reused = sides[0].renderer->ReadPixels(), full = sides[1].renderer->ReadPixels();
        // The comparison is byte for byte with no tolerance, and it stops at the first difference
        // because later frames build on the same stencil.
        ASSERT_TRUE(reused.rgba == full.rgba) << "frame " << frame << ", change " << what;
    }
    // A run that ended with few masks would have compared little, so this guards the test itself.
    EXPECT_GT(sides[0].masks.size(), 20u);
}

}  // namespace
}  // namespace engine::test
