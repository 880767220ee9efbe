// What the splitter makes of a cut sprite.
#include <cmath>

#include "destructible_fixture.h"
#include "engine/core/component_registry.h"
#include "engine/destructible/destructible_registry.h"
#include "engine/destructible/destructible_system.h"
#include "engine/destructible/fixture_group.h"
#include "engine/physics/physics_registry.h"

namespace engine::test {
namespace {

// Cuts sprites with stamps, lets the destructible system split what is left, and checks the
// motion, minimum size, lifetime and components of the result. Each test stamps first, then runs a
// world frame or an explicit flush before it looks at the outcome. Centre reads the centroid of
// the shape as it is now, so its answer changes once a sprite has been cut.
Vec2 Centre(DestructibleSprite& s) { return s.PixelToWorld().Apply(s.Shape().Centroid()); }

class Splitting : public DestructibleTest {
  protected:
    // A vertical line of small stamps from below the bar to above it.
    void CutAcross(float x, float halfHeight) {
        RepeatStamp* stamp = Stamp(0.06f);
        // The stamps stand 0.04 apart, less than the 0.06 given to Stamp, so neighbours overlap
        // and leave no bridge of pixels. With a halfHeight of 0.25 the line runs from y = -0.3 to
        // about 0.3, past both edges even if the bar is slightly tilted.
        for (float y = -halfHeight - 0.05f; y <= halfHeight + 0.05f; y += 0.04f) stamp->Stamp({x, y});
    }
};

TEST_F(Splitting, MoveAsTheOriginalMovedAtTheirOwnCentres) {
    physics.SetGravity({0, 0});
    DestructibleSprite* bar = Slab("Bar", {0, 0}, 300, 40, BodyType::Dynamic);
    auto* body = bar->GetComponent<Rigidbody2D>();
    body->SetAngularDrag(0);
    world.Frame();
    body->SetVelocity({1, 0.5f});
    body->SetAngularVelocity(90);
    Steps(1);
    // Must be read after the step and before the cut: the bar has moved and turned by now, and
    // after the cut its centroid is that of a smaller shape.
    const Vec2 before = Centre(*bar), velocity = body->Velocity();

    CutAcross(bar->PixelToWorld().Apply({120, 20}).x, 0.25f);
    // Split now, before a step lets the pieces drift apart: from then on
    // each moves on its own.
    DestructibleSystem::Of(world).Flush();
    auto pieces = Pieces("Bar");
    ASSERT_EQ(pieces.size(), 2u);
    const float w = 90 * kDegToRad;
    for (DestructibleSprite* piece : pieces) {
        // The velocity the spinning bar had at the piece's centre.
        const Vec2 r = Centre(*piece) - before;
        // Velocity of a point on a turning body: v + w x r, with w in radians. For r = (0.9, 0)
        // and w = 1.571 the spin adds (0, 1.41), so (1, 0.5) becomes about (1, 1.91).
        const Vec2 expected = velocity + Vec2{-w * r.y, w * r.x};
        auto* rb = piece->GetComponent<Rigidbody2D>();
        EXPECT_NEAR(rb->Velocity().x, expected.x, 0.01f);
        EXPECT_NEAR(rb->Velocity().y, expected.y, 0.01f);
        EXPECT_NEAR(rb->AngularVelocity(), 90, 0.1f);
    }
}

TEST_F(Splitting, CrumbsBelowTheMinimumAreRemoved) {
    // A block with a 4 x 4 knob on a one-pixel stalk; cutting the stalk
    // leaves 16 pixels, under the splitter's 20.
    AlphaBitmap b(60, 40);
    b.Fill({0, 0, 40, 40}, 255);
    b.Fill({40, 20, 50, 21}, 255);
    b.Fill({50, 18, 54, 22}, 255);
    GameObject* o = world.CreateObject("Block");
    auto* sprite = o->AddComponent<DestructibleSprite>();
    sprite->SetAlpha(b, 100, {0, 0});
    o->AddComponent<DestructibleCollider>();
    o->AddComponent<DestructibleSplitter>();
    RepeatStamp* stamp = Stamp(0.02f);
    world.Frame();
    // Counted once the stamp exists, so any difference afterwards comes from the split alone.
    const size_t objects = world.ObjectCount();
    // At 100 pixels per unit from origin (0, 0) this is pixel (45, 20.5), halfway along the stalk
    // and in the middle of its single row.
    stamp->Stamp({0.45f, 0.205f});
    world.Frame();
    EXPECT_EQ(world.ObjectCount(), objects) << "no object for a crumb";
    EXPECT_EQ(sprite->Shape().Parts().size(), 1u);
    for (int y = 18; y < 22; ++y)
        for (int x = 50; x < 54; ++x) EXPECT_EQ(sprite->Alpha().At(x, y), 0) << "the knob's pixels are gone";
    EXPECT_EQ(sprite->Alpha().At(41, 20), 255) << "the stub of the stalk stays with the block";
}

TEST_F(Splitting, AnObjectCutAwayEntirelyIsDestroyed) {
    DestructibleSprite* chip = Slab("Chip", {0, 0}, 20, 20);
    // The Ref turns false when its object is destroyed, whereas the raw chip pointer would dangle,
    // so it is not used after the cut.
    Ref<GameObject> ref(&chip->gameObject());
    world.Frame();
    Stamp(0.3f)->Stamp({0, 0});
    world.Frame();
    EXPECT_FALSE(ref) << "nothing was left of it";
}

// A game component the splitter knows only through the registry.
struct Marker : Component {
    int value = 0;
    // Set to the marker's own object, to tell a remapped reference from one copied unchanged.
    Ref<GameObject> self;
};

TEST_F(Splitting, CarryTheGamesComponentsWhenTheSystemHasTheRegistry) {
    ComponentRegistry registry;
    RegisterPhysicsComponents(registry);
    RegisterDestructibleComponents(registry);
    registry.Register<Marker>("Marker").Field("value", &Marker::value).Field("self", &Marker::self);
    DestructibleSystem::Of(world).SetRegistry(&registry);

    DestructibleSprite* bar = Slab("Bar", {0, 0}, 300, 40);
    auto* marker = bar->gameObject().AddComponent<Marker>();
    marker->value = 7;
    marker->self = &bar->gameObject();
    bar->gameObject().AddComponent<FixtureGroup>();
    // The pin at x = 1.2 lies right of the cut at x = -0.5, so the piece to the left has no
    // fixture to take.
    Pin(*bar, {1.2f, 0});
    world.Frame();
    CutAcross(-0.5f, 0.2f);
    world.Frame();

    auto pieces = Pieces("Bar");
    ASSERT_EQ(pieces.size(), 2u);
    // Pieces also returns the original, and no order is assumed, so pick the one that is not the
    // bar.
    DestructibleSprite* piece = pieces[0] == bar ? pieces[1] : pieces[0];
    auto* copy = piece->GetComponent<Marker>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->value, 7);
    EXPECT_EQ(copy->self.Get(), &piece->gameObject()) << "a reference to the original now names the piece";
    EXPECT_EQ(piece->gameObject().GetComponents<Rigidbody2D>().size(), 1u)
        << "the kit's own parts are not doubled";
    EXPECT_EQ(piece->gameObject().GetComponents<DestructibleCollider>().size(), 1u);
    EXPECT_EQ(piece->GetComponent<FixtureGroup>(), nullptr) << "it took no fixture along";
}

}  // namespace
}  // namespace engine::test
