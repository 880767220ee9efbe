// The layer matrix decides which colliders meet, also when it or an
// object's layer changes while they touch.
#include "physics_test_world.h"

namespace engine::testing {
namespace {

// Layer 20 is given no name in the settings, so it is used by number alone.
constexpr int kPieces = 13, kUi = 5, kSensors = 20;

PhysicsSettings GameLayers() {
    PhysicsSettings s;
    s.layerNames[kPieces] = "Destructible";
    s.layerNames[kUi] = "UI";
    // Each pair is set in one order and holds for both. Pairs not listed here keep colliding.
    s.SetLayerCollision(0, kUi, false);
    s.SetLayerCollision(kPieces, kPieces, false);
    s.SetLayerCollision(kPieces, kSensors, false);
    return s;
}

// The settings go in through the base constructor, so the layer matrix is in place before a test
// creates its first collider.
class Layers : public PhysicsTest {
  protected:
    Layers() : PhysicsTest(GameLayers()) {}
};

TEST_F(Layers, TheMatrixDecidesWhoLandsOnWhom) {
    struct Case {
        int crateLayer, groundLayer;
        bool lands;
    };
    // The UI layer ignores Default but not itself, and layer 31, the last one, has no rule of its
    // own and so lands on the pieces.
    const Case cases[] = {
        {0, 0, true},
        {0, kUi, false},
        {kUi, 0, false},  // either order
        {kPieces, kPieces, false},
        {kPieces, 0, true},
        {kUi, kUi, true},
        {31, kPieces, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.crateLayer << " on " << c.groundLayer);
        auto* ground = Wall("Ground", {0, 0}, {10, 1});
        ground->gameObject().SetLayer(c.groundLayer);
        GameObject* crate = Object("Crate", {0, 2});
        // The crate gets its layer before its collider exists, the ground after, so both orders of
        // setup are covered.
        crate->SetLayer(c.crateLayer);
        crate->AddComponent<Rigidbody2D>();
        crate->AddComponent<BoxCollider2D>();
        // A crate that lands rests at 1.0, the ground's top at 0.5 plus its half height. One that
        // passes through falls about 4.9 units in this second, far below -1.
        Seconds(1);
        if (c.lands)
            EXPECT_NEAR(crate->transform().Position().y, 1.0f, 0.03f);
        else
            EXPECT_LT(crate->transform().Position().y, -1.0f);
        world.Destroy(&ground->gameObject());
        world.Destroy(crate);
        world.Frame();
    }
}

TEST_F(Layers, TriggersOnIgnoredLayersStayQuiet) {
    auto* zone = Wall("Zone", {0, 0}, {2, 2});
    zone->SetIsTrigger(true);
    zone->gameObject().SetLayer(kSensors);
    auto* log = zone->gameObject().AddComponent<ContactLog>();
    Rigidbody2D* piece = Ball("Piece", {-3, 0});
    piece->gameObject().SetLayer(kPieces);
    piece->SetGravityScale(0);
    piece->SetVelocity({5, 0});
    // At 5 units per second the piece covers 7.5 units, from x = -3 to 4.5, so it passes right
    // through the zone.
    Seconds(1.5);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(Layers, ChangingTheMatrixAtRunTimeSeparatesTouchingColliders) {
    Wall("Ground", {0, 0}, {10, 1});
    Rigidbody2D* crate = Crate("Crate", {0, 1});
    auto* zone = Wall("Zone", {0, 1}, {3, 3});
    zone->SetIsTrigger(true);
    zone->gameObject().SetLayer(kSensors);
    auto* log = zone->gameObject().AddComponent<ContactLog>();
    Seconds(1);
    ASSERT_NEAR(crate->transform().Position().y, 1.0f, 0.03f);
    ASSERT_EQ(log->events, std::vector<std::string>{"enter:Crate"});

    EXPECT_TRUE(physics.GetLayerCollision(0, 0));
    // Crate and ground are both on layer 0, so the layer is set to ignore itself. The next change
    // but one parts the crate from the zone, which is on the sensor layer.
    physics.SetLayerCollision(0, 0, false);
    EXPECT_FALSE(physics.GetLayerCollision(0, 0));
    physics.SetLayerCollision(0, kSensors, false);
    Seconds(1);
    EXPECT_LT(crate->transform().Position().y, -1.0f) << "the sleeping crate fell through the ground";
    // The crate also falls out of the zone's area after the matrix has parted them, yet a single
    // exit may be reported.
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Crate", "exit:Crate"}));
}

TEST_F(Layers, LettingLayersMeetPushesOverlappingBodiesApart) {
    Wall("Ground", {0, 0}, {10, 1});
    Rigidbody2D* crate = Crate("Crate", {0, 1});
    // The post covers x = 0.3 to 0.9 and the crate reaches to 0.5, so they overlap by 0.2 while
    // their layers ignore each other.
    auto* post = Wall("Post", {0.6f, 1.5f}, {0.6f, 2});
    post->gameObject().SetLayer(kUi);
    Seconds(1);
    ASSERT_TRUE(crate->IsSleeping());
    ASSERT_NEAR(crate->transform().Position().x, 0, 1e-4f) << "asleep inside the post";

    physics.SetLayerCollision(0, kUi, true);
    Seconds(1);
    // Getting clear of the post means moving left by the 0.2 of overlap. The crate was asleep, so
    // the change has to wake it too.
    EXPECT_LT(crate->transform().Position().x, -0.2f);
}

TEST_F(Layers, AnObjectsNewLayerCountsFromTheNextStep) {
    auto* ground = Wall("Ground", {0, 0}, {10, 1});
    Rigidbody2D* crate = Crate("Crate", {0, 1});
    Seconds(1);
    ASSERT_NEAR(crate->transform().Position().y, 1.0f, 0.03f);

    ground->gameObject().SetLayer(kUi);  // UI and Default pass through each other
    Seconds(1);
    EXPECT_LT(crate->transform().Position().y, -1.0f);

    // The crate is still falling, so it is put back above the ground and its speed cleared before
    // the new layer is tried.
    crate->transform().SetPosition({0, 2, 0});
    crate->SetVelocity({});
    crate->gameObject().SetLayer(kUi);
    Seconds(1);
    EXPECT_NEAR(crate->transform().Position().y, 1.0f, 0.03f) << "UI meets UI";
}

TEST_F(Layers, LayerNamesComeFromTheSettings) {
    EXPECT_EQ(physics.LayerIndex("Destructible"), kPieces);
    EXPECT_EQ(physics.LayerIndex("Default"), 0);
    // An unknown name gives -1, and the calls below show that an index outside 0 to 31 counts as
    // not colliding.
    EXPECT_EQ(physics.LayerIndex("Nope"), -1);
    EXPECT_FALSE(physics.GetLayerCollision(kSensors, kPieces)) << "the matrix is symmetric";
    EXPECT_FALSE(physics.GetLayerCollision(-1, 0));
    EXPECT_FALSE(physics.GetLayerCollision(0, 32));
}

}  // namespace
}  // namespace engine::testing
