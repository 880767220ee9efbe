// Stamps cutting sprites: where the hole lands, what it changes, and how
// often the geometry is rebuilt for it.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "destructible_fixture.h"
#include "engine/core/random.h"
#include "engine/destructible/stamp_mask.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine::test {
namespace {

using Cutting = DestructibleTest;

TEST_F(Cutting, AStampLineAcrossABarLeavesAPinnedPieceAndAFallingOne) {
    DestructibleSprite* bar = Slab("Bar", {0, 0}, 300, 40);
    bar->gameObject().SetTag("ObjectDel");
    bar->gameObject().SetLayer(13);
    Pin(*bar, {-1.2f, 0});
    world.Frame();
    ASSERT_TRUE(bar->Pinned());

    RepeatStamp* stamp = Stamp(0.1f);
    int cuts = 0;
    // Nine stamps from y = -0.4 to 0.4; the bound of 0.41 leaves room for the error that adding
    // 0.1f gathers. The bar is 40 pixels high at 100 per unit, so it spans y = -0.2 to 0.2, and
    // the stamps at -0.3 and 0.3 with radius 0.1 just touch its edge without taking a pixel.
    for (float y = -0.4f; y <= 0.41f; y += 0.1f) cuts += stamp->Stamp({0.5f, y});
    EXPECT_EQ(cuts, 5) << "the stamps from y = -0.2 to 0.2 reach the bar";
    world.Frame();

    auto pieces = Pieces("Bar");
    ASSERT_EQ(pieces.size(), 2u);
    // The order of the pieces is not relied on: the original object is picked out by its address.
    // The cut at x = 0.5 leaves about 1.9 units on the left and 0.9 on the right, so the original
    // is expected to be the left one.
    DestructibleSprite* left = pieces[0] == bar ? pieces[0] : pieces[1];
    DestructibleSprite* right = pieces[0] == bar ? pieces[1] : pieces[0];
    ASSERT_EQ(left, bar) << "the larger piece stays on the original object";
    auto* leftBody = left->GetComponent<Rigidbody2D>();
    auto* rightBody = right->GetComponent<Rigidbody2D>();
    ASSERT_TRUE(leftBody && rightBody);
    EXPECT_NE(leftBody, rightBody);
    EXPECT_EQ(leftBody->bodyType, BodyType::Static);
    EXPECT_EQ(rightBody->bodyType, BodyType::Dynamic) << "no fixture holds it";
    EXPECT_EQ(left->Fixtures().size(), 1u);
    EXPECT_EQ(right->Fixtures().size(), 0u);
    EXPECT_EQ(right->gameObject().Tag(), "ObjectDel");
    EXPECT_EQ(right->gameObject().Layer(), 13);
    EXPECT_GT(right->GetComponent<DestructibleCollider>()->ShapeCount(), 0u);

    // The centroid is in the piece's own pixels, so it goes through PixelToWorld to give a height
    // that can be compared before and after the fall.
    const float rightStart = right->PixelToWorld().Apply(right->Shape().Centroid()).y;
    Seconds(0.5);
    EXPECT_LT(right->PixelToWorld().Apply(right->Shape().Centroid()).y, rightStart - 0.5f) << "it fell";
    EXPECT_EQ(left->transform().Position(), (Vec3{0, 0, 0})) << "the pinned piece stays";
    EXPECT_TRUE(left->IsOpaqueAt({-1.2f, 0}));
    EXPECT_FALSE(left->IsOpaqueAt({0.5f, 0})) << "the cut is where the stamps were";
}

TEST_F(Cutting, AStampThatMissesTheSolidPixelsChangesNothing) {
    // Solid only in the middle: the corners of the bitmap are clear.
    GameObject* o = world.CreateObject("Disc");
    auto* sprite = o->AddComponent<DestructibleSprite>();
    AlphaBitmap disc(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (std::hypot(x + 0.5f - 50, y + 0.5f - 50) < 40) disc.Set(x, y, 255);
    sprite->SetAlpha(disc, 100, {-0.5f, -0.5f});
    auto* collider = o->AddComponent<DestructibleCollider>();
    o->AddComponent<DestructibleSplitter>();
    RepeatStamp* stamp = Stamp(0.1f);
    world.Frame();
    // The counts are taken after a frame, so the first build is already in them, and after
    // Stamp(), which adds an object of its own to the world.
    const uint64_t rebuilds = sprite->RebuildCount();
    const size_t builds = collider->BuildCount(), objects = world.ObjectCount();
    // The changed rectangle is compared with what it was here, not with an empty one, because no
    // renderer runs in this world to upload it.
    const ImageRect dirty = sprite->Texture().Dirty();

    EXPECT_EQ(stamp->Stamp({3, 3}), 0) << "far away";
    // The disc's radius is 0.4 units. This point lies about 0.64 from the centre, so a stamp of
    // radius 0.1 comes no nearer than 0.54, though the point is within the bitmap's 0.5 half-width
    // on both axes.
    EXPECT_EQ(stamp->Stamp({0.45f, 0.45f}), 0) << "inside the bitmap, on clear pixels";
    EXPECT_EQ(sprite->Texture().Dirty().width, dirty.width) << "no pixel to upload";
    EXPECT_EQ(sprite->Texture().Dirty().height, dirty.height);
    world.Frame();
    EXPECT_EQ(sprite->RebuildCount(), rebuilds);
    EXPECT_EQ(collider->BuildCount(), builds);
    EXPECT_EQ(world.ObjectCount(), objects);
    EXPECT_EQ(sprite->Alpha().CountAtLeast(1), disc.CountAtLeast(1));
}

// A floor held at both ends, a ball above its middle.
class RingOfStamps : public DestructibleTest, public ::testing::WithParamInterface<bool> {};

// Sixteen stamps of radius 0.12 sit on a circle of radius 0.45. Neighbours are about 0.18 apart,
// less than their 0.24 diameter, so they join into a closed ring. The ring reaches past the
// floor's half-height of 0.3, which cuts the floor through on both sides of a loose plug.
TEST_P(RingOfStamps, LeavesAHoleABallFallsThrough) {
    const bool cut = GetParam();
    DestructibleSprite* floor = Slab("Floor", {0, 0}, 300, 60);
    Pin(*floor, {-1.4f, 0});
    Pin(*floor, {1.4f, 0});
    Rigidbody2D* ball = Ball("Ball", {0, 1.5f}, 0.15f);
    world.Frame();
    if (cut) {
        RepeatStamp* stamp = Stamp(0.12f);
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * 3.14159265f / 8;
            stamp->Stamp({0.45f * std::cos(a), 0.45f * std::sin(a)});
        }
    }
    // No separate frame is needed after the stamps: the frames run here both split the floor and
    // let the pieces and the ball fall.
    Seconds(2);
    if (cut) {
        EXPECT_LT(ball->transform().Position().y, -1.0f) << "it went through the hole";
        auto pieces = Pieces("Floor");
        EXPECT_EQ(pieces.size(), 3u) << "two held sides and the plug that fell out";
        for (DestructibleSprite* p : pieces)
            EXPECT_EQ(p->GetComponent<Rigidbody2D>()->bodyType,
                      p->Pinned() ? BodyType::Static : BodyType::Dynamic);
    } else {
        // The floor's top is at 0.3 and the ball's radius is 0.15, so its centre rests at 0.45.
        EXPECT_NEAR(ball->transform().Position().y, 0.45f, 0.02f) << "it rests on the floor";
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, RingOfStamps, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "cut" : "uncut";
                         });

// A ball asleep on a ground with no splitter (the dug maps' dirt), and a
// channel cut under it in one go: the ground keeps the fixtures of the tiles
// the channel missed and must take away every one it reached.
struct RestingCase {
    // Becomes the end of the test's name, where GoogleTest accepts letters, digits and underscores
    // but no spaces.
    const char* name;
    float ballX;  // in tiles from the ground's centre
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RestingCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const RestingCase& c, std::ostream* os) { *os << c.name; }

class BallOnDug : public DestructibleTest, public ::testing::WithParamInterface<RestingCase> {};

TEST_P(BallOnDug, FallsThroughAChannelCutUnderIt) {
    // The side of a tile in world units, at the slab's 100 pixels per unit. The ground is three
    // tiles wide and one high, so its top is half a tile above its centre.
    const float tile = static_cast<float>(kCoverTileSide) / 100;
    Slab("Dirt", {0, 0}, 3 * kCoverTileSide, kCoverTileSide, BodyType::Static, 100, false);
    const float x = GetParam().ballX * tile, top = tile / 2;
    Rigidbody2D* ball = Ball("Ball", {x, top + 0.155f}, 0.15f);
    // The ball starts 0.005 above its resting height and has three seconds to settle; by default
    // Box2D puts a body to sleep after half a second of stillness.
    Seconds(3);
    ASSERT_NEAR(ball->transform().Position().y, top + 0.15f, 0.02f) << "it rests on the ground";
    ASSERT_TRUE(ball->IsSleeping()) << "asleep, it moves again only when woken";

    RepeatStamp* stamp = Stamp(0.25f);
    // No frame runs between these stamps, so the whole channel opens at once under a sleeping
    // ball. It is 0.5 wide for a ball 0.3 across, and the extra 0.01 in the bound keeps rounding
    // from dropping the last stamp at the underside.
    for (float y = top; y >= -top - 0.01f; y -= 0.1f) stamp->Stamp({x, y});
    Seconds(1.5);
    EXPECT_LT(ball->transform().Position().y, -top - 0.5f) << "it fell through the channel";
}

// The middle tile reaches half a tile either side of the centre, so 0.45 puts the ball 0.05 of a
// tile short of the edge.
INSTANTIATE_TEST_SUITE_P(Resting, BallOnDug,
                         ::testing::Values(RestingCase{"inside_a_tile", 0.0f},
                                           RestingCase{"by_the_edge_of_two_tiles", 0.45f}),
                         [](const ::testing::TestParamInfo<RestingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Cutting, TheRebuiltColliderHasTheAreaOfTheSolidPixels) {
    // Box2D's mass at density 1 is the area of the shapes it was given.
    physics.SetGravity({0, 0});
    // Dynamic, because Box2D gives a static body no mass, and without a splitter, so that whatever
    // the cuts sever stays on this one body and is counted in its mass.
    DestructibleSprite* slab = Slab("Slab", {0, 0}, 240, 160, BodyType::Dynamic, 100, false);
    RepeatStamp* stamp = Stamp(0.15f);
    Random rng(3);
    for (int round = 0; round < 4; ++round) {
        // The ranges go 0.1 past the slab's half-size of 1.2 by 0.8, so some stamps can overhang
        // its edges.
        for (int i = 0; i < 6; ++i) stamp->Stamp({rng.Range(-1.3f, 1.3f), rng.Range(-0.9f, 0.9f)});
        world.Frame();
        // Alpha of 128 and up counts as solid, and a square unit holds 100 x 100 pixels: the uncut
        // slab is 38400 pixels, or 3.84 square units.
        const double solid = static_cast<double>(slab->Alpha().CountAtLeast(128)) / (100.0 * 100.0);
        EXPECT_NEAR(slab->GetComponent<Rigidbody2D>()->Mass(), solid, 0.03 * solid) << "round " << round;
    }
}

TEST_F(Cutting, ARotatedAndScaledObjectIsCutWhereTheStampLandsOnScreen) {
    DestructibleSprite* slab = Slab("Slab", {1, 2}, 200, 200, BodyType::Static, 100, false);
    Transform& t = slab->transform();
    t.SetLocalRotation(30);
    t.SetLocalScale({2.0f, 0.5f, 1});
    world.Frame();
    // Relative to the object this is (0.6, 0.3). Turned back by 30 degrees it is about (0.670,
    // -0.040), and divided by the scale (0.335, -0.080), which falls in pixel (133, 91).
    const Vec2 hit{1.6f, 2.3f};
    // In the bitmap the circle is an ellipse: 0.2 / 2 is 10 pixels along x, 0.2 / 0.5 is 40 along
    // y. A cut that ignored the scale would fail the checks around the rim.
    const float radius = 0.2f;
    ASSERT_TRUE(slab->IsOpaqueAt(hit));
    // The checks below run without a frame in between, so the pixels have to change during the
    // call itself.
    Stamp(radius)->Stamp(hit);
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 3.14159265f / 8;
        const Vec2 dir{std::cos(a), std::sin(a)};
        EXPECT_FALSE(slab->IsOpaqueAt(hit + dir * (0.8f * radius))) << "inside the circle, angle " << k;
        // The probes at 0.8 and 1.25 of the radius keep clear of the rim, where pixels are partly
        // faded. Even the outer ones, 0.25 from the hit, are still within the slab.
        EXPECT_TRUE(slab->IsOpaqueAt(hit + dir * (1.25f * radius))) << "outside the circle, angle " << k;
    }
    // The same point found the other way: through the transform to local
    // space, and by hand to the pixel.
    const Vec2 local = t.InverseTransformPoint(hit);
    // The bitmap's lower left corner is at local (-1, -1), hence the shift by 1 before scaling to
    // pixels.
    const int px = static_cast<int>(std::floor((local.x + 1) * 100)),
              py = static_cast<int>(std::floor((local.y + 1) * 100));
    EXPECT_EQ(slab->Alpha().At(px, py), 0);
}

// Stamps from a frame's update, the way the erase tool stamps along a stroke.
struct Stroke : Component {
    // Must be set before any points are added: Update() uses it without a check, and an empty list
    // is what makes a frame without it harmless.
    RepeatStamp* stamp = nullptr;
    std::vector<Vec2> points;
    void Update() override {
        for (Vec2 p : points) stamp->Stamp(p);
        // Each point is stamped once; left in the list, the points would be stamped again in the
        // next frame.
        points.clear();
    }
};

TEST_F(Cutting, RepeatedStampsInOneFrameRebuildEachPieceOnce) {
    DestructibleSprite* a = Slab("A", {0, 0}, 300, 100);
    // A spans y = -0.5 to 0.5 and B spans -0.2 to 0.8, so the stamps at y = 0.2 with radius 0.1
    // lie inside both.
    DestructibleSprite* b = Slab("B", {0, 0.3f}, 300, 100);  // overlapping, so strokes cut both
    auto* stroke = world.CreateObject("Stroke")->AddComponent<Stroke>();
    stroke->stamp = Stamp(0.1f);
    world.Frame();
    const uint64_t rebuildsA = a->RebuildCount(), rebuildsB = b->RebuildCount();
    const size_t buildsA = a->GetComponent<DestructibleCollider>()->BuildCount();

    stroke->points = {{-1, 0.2f}, {-0.5f, 0.2f}, {0, 0.2f}, {0.5f, 0.2f}, {1, 0.2f}};
    world.Frame();
    EXPECT_EQ(a->RebuildCount(), rebuildsA + 1);
    EXPECT_EQ(b->RebuildCount(), rebuildsB + 1);
    EXPECT_EQ(a->GetComponent<DestructibleCollider>()->BuildCount(), buildsA + 1);
    world.Frame();
    EXPECT_EQ(a->RebuildCount(), rebuildsA + 1) << "nothing changed since";
}

// The fixtures in the physics world, and the area they cover.
std::vector<b2Fixture*> FixturesOf(PhysicsWorld& physics, double& area) {
    // The pointers are good until a fixture is destroyed, so a caller that steps the world or cuts
    // again has to collect them anew.
    std::vector<b2Fixture*> out;
    area = 0;
    for (b2Body* b = physics.Box2D().GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            out.push_back(f);
            b2MassData m;
            // The density passed is 1 whatever the fixture's own is, so the sum is an area.
            // Overlapping shapes would count twice.
            f->GetShape()->ComputeMass(&m, 1);
            area += m.mass;
        }
    return out;
}

TEST_F(Cutting, AStampRemakesOnlyTheFixturesOfTheTilesItReached) {
    // Four tiles by two, a rectangle each; the stamp lands inside one tile.
    const int t = kCoverTileSide;
    DestructibleSprite* slab = Slab("Slab", {0, 0}, 4 * t, 2 * t, BodyType::Static, 100, false);
    world.Frame();
    double areaBefore = 0;
    const std::vector<b2Fixture*> before = FixturesOf(physics, areaBefore);
    ASSERT_EQ(before.size(), 8u);
    // Box2D reuses the memory of a fixture it destroyed: the ones kept are
    // told apart by a mark of their own.
    constexpr float kMark = 0.123f;
    for (b2Fixture* f : before) f->SetFriction(kMark);
    const float unit = static_cast<float>(t) / 100;
    // In tiles the slab spans -2 to 2 by -1 to 1, so (-1.5, -0.5) is the middle of the lower left
    // tile, and a radius of a tenth of a tile stays well inside it.
    Stamp(0.1f * unit)->Stamp({-1.5f * unit, -0.5f * unit});
    world.Frame();
    double areaAfter = 0;
    const std::vector<b2Fixture*> after = FixturesOf(physics, areaAfter);
    // Comparing floats exactly is sound here, as the same constant was stored and is read back
    // with no arithmetic between.
    const auto kept =
        std::count_if(after.begin(), after.end(), [](b2Fixture* f) { return f->GetFriction() == kMark; });
    EXPECT_EQ(kept, 7) << "the other tiles' fixtures stayed";
    // A rectangle with a hole in it is not convex, so the cut tile needs at least two shapes
    // besides the seven kept.
    EXPECT_GT(after.size(), 8u) << "the cut tile is more than a rectangle now";
    EXPECT_LT(areaAfter, areaBefore);

    // What was kept and remade covers what a collider made from nothing does.
    slab->RebuildFromScratch();
    double areaRebuilt = 0;
    EXPECT_EQ(FixturesOf(physics, areaRebuilt).size(), after.size());
    EXPECT_NEAR(areaAfter, areaRebuilt, 1e-6 * areaRebuilt);
}

TEST(CuttingTexture, UploadsOnlyTheChangedRectangle) {
    World world;
    RenderOptions options;
    options.width = 270;
    options.height = 480;
    auto& renderer = world.AddSubsystem<Renderer>(options);
    // Uploads need a GL context, so a machine that cannot make one skips the test rather than
    // failing it.
    if (!renderer.Initialise()) GTEST_SKIP() << "no offscreen GL context: " << renderer.LastError();
    GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag(Camera::kMainTag);
    cam->AddComponent<Camera>();
    auto* sprite = world.CreateObject("Slab")->AddComponent<DestructibleSprite>();
    sprite->SetAlpha(AlphaBitmap(200, 100, 255), 100, {-1, -0.5f});
    world.Frame();
    EXPECT_EQ(sprite->Texture().LastUploadBytes(), 200u * 100 * 4);

    RepeatStamp* stamp = world.CreateObject("Stamp")->AddComponent<RepeatStamp>();
    stamp->radius = 0.1f;
    ASSERT_EQ(stamp->Stamp({0.2f, 0.1f}), 1);
    // Read before the frame, which uploads the rectangle and leaves nothing pending. A radius of
    // 0.1 is 10 pixels, so 20 across and one more on each side for the rim gives the limit of 22.
    const ImageRect dirty = sprite->Texture().Dirty();
    EXPECT_LE(dirty.width, 22);
    EXPECT_LE(dirty.height, 22);
    world.Frame();
    EXPECT_EQ(sprite->Texture().LastUploadBytes(), static_cast<uint64_t>(dirty.width) * dirty.height * 4);
    world.Frame();
    EXPECT_EQ(sprite->Texture().LastUploadBytes(), 0u);
}

struct PixelCutCase {
    const char* name;
    Vec2 centre;  // world; the sprite's pixels are 0.01 units from (-1, -1)
    float radius;
    float scale;  // of the sprite's object: a hole's middle and rim in other pixels
};

class PixelCuts : public DestructibleTest, public ::testing::WithParamInterface<PixelCutCase> {};

// Each pixel keeps the share of its alpha the stamp leaves it, its colour
// fading with it (premultiplied), whether it lies in the stamp's middle, on
// its rim or outside; pixels already clear, colour and all, stay as they
// were, even where a malformed image has colour under no alpha.
TEST_P(PixelCuts, EachPixelKeepsWhatTheStampLeavesIt) {
    const PixelCutCase& c = GetParam();
    const int side = 200;
    Image image{side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 4)};
    Random rng(3);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        // About one pixel in ten is clear and one in ten partly clear; the rest are solid. The
        // colours drawn below do not exceed the alpha, as premultiplied colour requires.
        const int kind = rng.Range(0, 10);
        const uint8_t a = kind == 0 ? 0 : kind == 1 ? static_cast<uint8_t>(rng.Range(1, 255)) : 255;
        for (int k = 0; k < 3; ++k)
            image.rgba[i + static_cast<size_t>(k)] = static_cast<uint8_t>(rng.Range(0, a + 1));
        // Colour under no alpha: not premultiplied, but not the cut's to change.
        if (kind == 0 && rng.Range(0, 2) == 0) image.rgba[i] = 90;
        image.rgba[i + 3] = a;
    }
    GameObject* o = world.CreateObject("Painted");
    o->transform().SetLocalScale({c.scale, c.scale, 1});
    auto* sprite = o->AddComponent<DestructibleSprite>();
    sprite->SetPixels(image, 100, {-1, -1});
    // Taken before the cut and from the sprite's own transform, so the scale is in it. The loop
    // below therefore tests what is done with the mask's values, not the shape of the circle.
    const StampMask mask = CircleStamp(side, side, sprite->PixelToWorld(), c.centre, c.radius);
    // A stamp that missed the sprite would leave nothing to compare.
    ASSERT_FALSE(mask.box.Empty()) << c.name;
    ASSERT_TRUE(sprite->CutCircle(c.centre, c.radius)) << c.name;
    const Image& cut = sprite->Texture().Pixels();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The image stores its top row first while the bitmap counts y from the bottom, so y =
            // 0 is row 199 of the image.
            const size_t at = (static_cast<size_t>(side - 1 - y) * side + static_cast<size_t>(x)) * 4;
            const unsigned a = image.rgba[at + 3];
            const bool inBox = mask.box.Contains(x, y);
            const unsigned cover = inBox ? mask.At(x, y) : 0;
            // Rounded to the nearest: alpha 200 under a cover of 128 keeps (200 * 127 + 127) / 255
            // = 100.
            const unsigned kept = cover == 0 || a == 0 ? a : (a * (255 - cover) + 127) / 255;
            ASSERT_EQ(sprite->Alpha().At(x, y), kept) << c.name << " at " << x << ", " << y;
            ASSERT_EQ(cut.rgba[at + 3], kept) << c.name << " at " << x << ", " << y;
            for (size_t k = 0; k < 3; ++k) {
                const unsigned was = image.rgba[at + k];
                // Colour shrinks in the ratio of the alphas: 90 with alpha going from 200 to 100
                // becomes (9000 + 100) / 200 = 45. Where a is 0, kept equals it and the first
                // branch is taken, so there is no division by zero.
                const unsigned want = kept == a ? was : kept == 0 ? 0 : (was * kept + a / 2) / a;
                ASSERT_EQ(cut.rgba[at + k], want) << c.name << " at " << x << ", " << y << ", channel " << k;
            }
        }
}

// The corner case hangs over the edge, so its box is clipped to the sprite. The third has a radius
// of 0.8 pixels. In the last a pixel is 0.005 units, so a radius of 0.2 covers 40 pixels instead
// of 20.
INSTANTIATE_TEST_SUITE_P(Stamps, PixelCuts,
                         ::testing::Values(PixelCutCase{"inside", {0.1f, -0.2f}, 0.3f, 1},
                                           PixelCutCase{"across the corner", {-0.95f, 0.97f}, 0.25f, 1},
                                           PixelCutCase{"no wider than its rim", {0.003f, 0.004f}, 0.008f, 1},
                                           PixelCutCase{"on a shrunk sprite", {0.2f, 0.1f}, 0.2f, 0.5f}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace engine::test
