// Reading sprites, reporting bad content, templates and the collider's sprite.
#include <cmath>

#include "destructible_fixture.h"
#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/destructible/destructible_registry.h"
#include "engine/destructible/destructible_system.h"
#include "engine/destructible/fixture_group.h"
#include "engine/destructible/fixture_joint.h"
#include "engine/log/log.h"
#include "engine/physics/physics_registry.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine::test {
namespace {

// Loads destructible sprites from picture files, from a SpriteRenderer and from templates, and
// checks their pixels, outlines, error messages and colliders. Pictures and traced outlines are
// shared through the destructible system's rasters, so several tests make copies, cut one and
// verify that the others stay whole. Settings go onto a component before EnsureLoaded or the first
// frame, because loading reads them. The template test uses a world of its own instead of this
// fixture.
class Sprites : public DestructibleTest {
  protected:
    // Reads sprites; never draws (no Initialise).
    Renderer& renderer = world.AddSubsystem<Renderer>();
};

TEST_F(Sprites, ReadsItsSpriteAtTheSetResolution) {
    GameObject* o = world.CreateObject("Plank");
    auto* sprite = o->AddComponent<DestructibleSprite>();
    sprite->pixelsPerUnit = 50;
    sprite->sprite = Data("plank.svg");
    ASSERT_TRUE(sprite->EnsureLoaded());
    EXPECT_EQ(sprite->Alpha().Width(), 100);
    EXPECT_EQ(sprite->Alpha().Height(), 50);
    EXPECT_FLOAT_EQ(sprite->Resolution(), 50);
    // The plank is 100 x 50 pixels at 50 per unit, so 2 x 1 units, and its lower left corner lies
    // half of that from the pivot. The same size gives the area of 2 below and puts the right edge
    // at x = 1, between the two probes at 0.99 and 1.01.
    EXPECT_EQ(sprite->Origin(), (Vec2{-1, -0.5f})) << "centred on its pivot";
    EXPECT_NEAR(sprite->SolidArea(), 2.0, 0.02);
    EXPECT_TRUE(sprite->IsOpaqueAt({0.99f, 0.49f}));
    EXPECT_FALSE(sprite->IsOpaqueAt({1.01f, 0}));
}

TEST_F(Sprites, TakesOverTheSpriteRendererOnItsObject) {
    GameObject* o = world.CreateObject("Plank");
    auto* drawn = o->AddComponent<SpriteRenderer>();
    drawn->SetSprite(Data("plank.svg"));
    drawn->sortingOrder = 4;
    // Added after the renderer has its sprite and sorting order, since both are taken over at
    // once: the checks below run without a frame or a call to EnsureLoaded.
    auto* sprite = o->AddComponent<DestructibleSprite>();
    EXPECT_TRUE(sprite->Loaded());
    EXPECT_FALSE(drawn->Enabled()) << "drawn once, by the destructible sprite";
    EXPECT_EQ(sprite->sortingOrder, 4);
    EXPECT_EQ(sprite->Alpha().Width(), 200);
}

TEST_F(Sprites, OnePictureIsDrawnOnceAndEachCopyIsCutOnItsOwn) {
    // Makes a plank at the given x and loads it immediately, so the raster count can be checked
    // after each one. The resolution has to be set before loading, as it decides the size of the
    // bitmap.
    auto plank = [&](const char* name, float x, float pixelsPerUnit) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition({x, 0, 0});
        auto* sprite = o->AddComponent<DestructibleSprite>();
        sprite->pixelsPerUnit = pixelsPerUnit;
        sprite->sprite = Data("plank.svg");
        EXPECT_TRUE(sprite->EnsureLoaded()) << name;
        return sprite;
    };
    DestructibleSprite* left = plank("Left", -3, 50);
    DestructibleSprite* right = plank("Right", 3, 50);
    EXPECT_EQ(DestructibleSystem::Of(world).Rasters().Count(), 1u) << "the same picture at the same size";
    DestructibleSprite* fine = plank("Fine", 0, 100);
    // Resolution is part of what identifies a raster: 100 pixels per unit needs a 200 pixel wide
    // bitmap, which the 100 pixel one cannot serve.
    EXPECT_EQ(DestructibleSystem::Of(world).Rasters().Count(), 2u);
    EXPECT_EQ(fine->Alpha().Width(), 200);

    // Planks are 2 units wide and stand at -3, 0 and 3, so this stamp touches just the left one,
    // and the return value of 1 confirms it.
    ASSERT_EQ(Stamp(0.3f)->Stamp({-3, 0}), 1);
    world.Frame();
    EXPECT_FALSE(left->IsOpaqueAt({-3, 0}));
    EXPECT_TRUE(right->IsOpaqueAt({3, 0})) << "the cut reached a copy of the same picture";
    EXPECT_NEAR(right->SolidArea(), 2.0, 0.02);
    // Placed exactly where the left plank has its hole, so a cut leaking into the shared raster
    // would show up here.
    EXPECT_TRUE(plank("Later", -3, 50)->IsOpaqueAt({-3, 0})) << "a copy made after the cut starts whole";
}

TEST_F(Sprites, APictureIsTracedOncePerSizeAndSettingsAndEachCopyKeepsItsOwnCuts) {
    // Like the helper above, but varies the alpha threshold and leaves the resolution at its
    // default, so a new shape can come only from the threshold.
    auto plank = [&](const char* name, float x, int threshold) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition({x, 0, 0});
        auto* sprite = o->AddComponent<DestructibleSprite>();
        sprite->alphaThreshold = threshold;
        sprite->sprite = Data("plank.svg");
        EXPECT_TRUE(sprite->EnsureLoaded()) << name;
        return sprite;
    };
    DestructibleSprite* first = plank("First", -3, 128);
    const SpriteRasters& rasters = DestructibleSystem::Of(world).Rasters();
    EXPECT_EQ(rasters.ShapeCount(), 1u);
    DestructibleSprite* second = plank("Second", 3, 128);
    EXPECT_EQ(rasters.ShapeCount(), 1u) << "the same picture, size and settings";
    EXPECT_TRUE(second->Shape().Traced());
    // Checked before any frame runs: the outline came from the shared trace, so the sprite has not
    // rebuilt its own.
    EXPECT_EQ(second->RebuildCount(), 0u) << "it came traced";
    EXPECT_EQ(second->Shape().OutlineCount(), first->Shape().OutlineCount());
    EXPECT_NEAR(second->SolidArea(), first->SolidArea(), 1e-9);
    plank("Strict", 0, 250);
    EXPECT_EQ(rasters.ShapeCount(), 2u) << "another threshold traces another outline";

    ASSERT_EQ(Stamp(0.3f)->Stamp({-3, 0}), 1);
    world.Frame();
    EXPECT_LT(first->SolidArea(), second->SolidArea());
    DestructibleSprite* later = plank("Later", -3, 128);
    // The frame gives the new copy a chance to pick up a wrong outline before it is compared. The
    // comparison is with the second plank, which was never cut.
    world.Frame();
    EXPECT_NEAR(later->SolidArea(), second->SolidArea(), 1e-9) << "the cut did not reach the traced picture";
}

// One way to break a sprite: name becomes the test's suffix, field is the name the error must
// mention, and spoil applies the damage. The cases use lambdas without captures, because only
// those convert to a plain function pointer.
struct BadContent {
    const char* name;
    const char* field;
    void (*spoil)(DestructibleSprite&);
};

// WithParamInterface adds GetParam without bringing in a second Test base, which Sprites already
// supplies.
class SpriteErrors : public Sprites, public ::testing::WithParamInterface<BadContent> {};

TEST_P(SpriteErrors, NameTheObjectAndTheField) {
    log::Capture capture;
    log::SetStderrEnabled(false);
    GameObject* o = world.CreateObject("Broken");
    auto* sprite = o->AddComponent<DestructibleSprite>();
    sprite->sprite = Data("plank.svg");
    // Runs after a good picture is set, so each case has a single fault; the missing file case
    // replaces that picture.
    GetParam().spoil(*sprite);
    auto* collider = o->AddComponent<DestructibleCollider>();
    world.Frame();
    // Stderr is silenced only while the expected errors are logged, and is back on before the
    // checks; the capture holds the lines to inspect.
    log::SetStderrEnabled(true);
    EXPECT_FALSE(sprite->Loaded());
    EXPECT_EQ(collider->ShapeCount(), 0u);
    // The sprite cache may add its own line about a missing file.
    size_t ours = 0;
    for (const log::Line& line : capture.Lines())
        if (line.level == log::Level::Error && line.text.find("'Broken'") != std::string::npos) {
            ++ours;
            EXPECT_NE(line.text.find(std::string("field '") + GetParam().field + "'"), std::string::npos)
                << line.text;
        }
    // Needed besides the check in the loop, which would pass unnoticed if no line matched. It also
    // catches a message repeated by the collider or a later load attempt.
    EXPECT_EQ(ours, 1u) << "said once, naming the object";
}

// The last lambda names the cases. GoogleTest wants those names unique and made of letters, digits
// and underscores, so a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Fields, SpriteErrors,
    ::testing::Values(
        BadContent{"missing_file", "sprite", [](DestructibleSprite& s) { s.sprite = Data("missing.svg"); }},
        BadContent{"zero_resolution", "pixelsPerUnit", [](DestructibleSprite& s) { s.pixelsPerUnit = 0; }},
        BadContent{"threshold", "alphaThreshold", [](DestructibleSprite& s) { s.alphaThreshold = 300; }},
        BadContent{"tolerance", "simplifyTolerance",
                   [](DestructibleSprite& s) { s.simplifyTolerance = -1; }}),
    [](const ::testing::TestParamInfo<BadContent>& info) { return std::string(info.param.name); });

TEST_F(Sprites, AColliderBelongsToTheNearestSpriteAboveIt) {
    DestructibleSprite* wall = Slab("Wall", {0, 0}, 100, 100, BodyType::Static, 100, false);
    GameObject* child = world.CreateObject("Edge", &wall->gameObject());
    child->transform().SetLocalPosition({3, 0, 0});
    auto* collider = child->AddComponent<DestructibleCollider>();
    EXPECT_EQ(DestructibleSpriteOf(*collider), wall);
    EXPECT_EQ(collider->Sprite(), wall);
    // It takes the wall's shape where the wall is, not where the child is.
    world.Frame();
    // The wall is 100 pixels at 100 per unit, so it spans -0.5 to 0.5. The first probe is inside
    // that; the second is at the child's own position, 3 units away, where nothing may be solid.
    EXPECT_TRUE(collider->OverlapPoint({0.4f, 0.4f}));
    EXPECT_FALSE(collider->OverlapPoint({3, 0}));
    // The child's collider joins the one the slab already had.
    EXPECT_EQ(wall->Colliders().size(), 2u);
}

TEST_F(Sprites, AnImageStampCutsItsOwnShapeTurnedByItsAngle) {
    DestructibleSprite* slab = Slab("Slab", {0, 0}, 200, 200, BodyType::Static, 100, false);
    auto* stamp = world.CreateObject("Stamp")->AddComponent<RepeatStamp>();
    stamp->shape = StampShape::Image;
    stamp->image = Data("notch.svg");
    stamp->size = {0.4f, 0.4f};
    stamp->angle = 45;
    ASSERT_EQ(stamp->Stamp({0, 0}), 1);
    // The 0.4 square reaches 0.2 from its centre to a side and 0.283 to a corner. Turned by 45
    // degrees it has a corner straight up, so (0, 0.25) is cut. The point (0.18, 0.18) lies 0.255
    // out along the direction of a turned side, beyond 0.2, and survives.
    EXPECT_FALSE(slab->IsOpaqueAt({0, 0.25f})) << "a corner of the turned square";
    EXPECT_TRUE(slab->IsOpaqueAt({0.18f, 0.18f})) << "a corner of the square it would be unturned";
}

TEST(DestructibleTemplates, SetTheKitsFields) {
    ComponentRegistry registry;
    RegisterPhysicsComponents(registry);
    RegisterRenderComponents(registry);
    RegisterDestructibleComponents(registry);
    // The joint in Lamp names its fixture by the id "pin", which belongs to a child of the other
    // root, so the reference has to resolve across the whole template. FixtureGroup and
    // Rigidbody2D have no fields entry, which must be accepted too.
    const char* json = R"({"objects": [
      {"name": "Rock", "components": [
        {"type": "DestructibleSprite", "fields": {"pixelsPerUnit": 50, "alphaThreshold": 64, "simplifyTolerance": 0.5,
                                                  "sortingOrder": 3}},
        {"type": "DestructibleCollider", "fields": {"density": 2}},
        {"type": "DestructibleSplitter", "fields": {"minPixels": 40}},
        {"type": "FixtureGroup"},
        {"type": "RepeatStamp", "fields": {"shape": "Image", "radius": 0.5, "size": [1, 2], "angle": 30, "layers": 8192}}],
       "children": [{"id": "pin", "name": "Pin", "components": [{"type": "Fixture", "fields": {"offset": [0.1, 0.2]}}]}]},
      {"name": "Lamp", "components": [
        {"type": "Rigidbody2D"},
        {"type": "FixtureJoint", "fields": {"fixture": "pin", "enableCollision": true}}]}]})";
    std::vector<ContentError> errors;
    auto t = ParseTemplate(registry, json, "rock.json", ".", errors);
    // The message guards against an empty error list, as errors[0] would then be out of range.
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].ToString());
    World world;
    auto roots = InstantiateAll(world, *t);
    ASSERT_EQ(roots.size(), 2u);
    auto* sprite = roots[0]->GetComponent<DestructibleSprite>();
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 50);
    EXPECT_EQ(sprite->alphaThreshold, 64);
    EXPECT_FLOAT_EQ(sprite->simplifyTolerance, 0.5f);
    EXPECT_EQ(sprite->sortingOrder, 3);
    EXPECT_FLOAT_EQ(roots[0]->GetComponent<DestructibleCollider>()->density, 2);
    EXPECT_EQ(roots[0]->GetComponent<DestructibleSplitter>()->minPixels, 40);
    EXPECT_NE(roots[0]->GetComponent<FixtureGroup>(), nullptr);
    auto* stamp = roots[0]->GetComponent<RepeatStamp>();
    EXPECT_EQ(stamp->shape, StampShape::Image);
    EXPECT_EQ(stamp->size, (Vec2{1, 2}));
    EXPECT_EQ(stamp->layers, 8192u);
    Fixture* pin = roots[0]->Child(0)->GetComponent<Fixture>();
    EXPECT_EQ(pin->offset, (Vec2{0.1f, 0.2f}));
    auto* joint = roots[1]->GetComponent<FixtureJoint>();
    // Compares addresses: the joint must point at the very Fixture made in this world, not just at
    // one with equal fields.
    EXPECT_EQ(joint->fixture.Get(), pin);
    EXPECT_TRUE(joint->enableCollision);
}

}  // namespace
}  // namespace engine::test
