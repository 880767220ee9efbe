// Physics components as level templates describe them, and copies of live
// pieces.
#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/physics_registry.h"
#include "engine/physics/target_joint_2d.h"
#include "physics_test_world.h"

namespace engine::testing {
namespace {

// Joints name the other body by its object's "id", here "hook", and not by its "name", "Hook". The
// hinge's anchor of [-2, 0] on the piece at (2, 6) falls on the hook at (0, 6), so the joint
// starts without strain.
const char* kLevel = R"({"objects": [
  {"name": "Ground", "layer": 13, "components": [
     {"type": "BoxCollider2D", "fields": {"size": [10, 1], "friction": 0.8, "bounciness": 0.1}}]},
  {"id": "hook", "name": "Hook", "position": [0, 6], "components": [
     {"type": "Rigidbody2D", "fields": {"bodyType": "Static"}}]},
  {"name": "Piece", "position": [2, 6], "components": [
     {"type": "Rigidbody2D",
      "fields": {"constraints": "FreezePositionX|FreezeRotation", "gravityScale": 0.5, "linearDrag": 0.1,
                 "angularDrag": 0.2, "simulated": true}},
     {"type": "PolygonCollider2D",
      "fields": {"paths": [[[0, 0], [1, 0], [1, 1], [0, 1]]], "offset": [-0.5, -0.5], "density": 2}},
     {"type": "HingeJoint2D",
      "fields": {"connectedBody": "hook", "anchor": [-2, 0], "useLimits": true, "lowerAngle": -10, "upperAngle": 10}}]},
  {"name": "Goal", "position": [5, 0], "components": [
     {"type": "CircleCollider2D", "fields": {"radius": 2, "isTrigger": true}}]},
  {"name": "Drag", "position": [9, 9], "components": [
     {"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
     {"type": "TargetJoint2D", "fields": {"target": [1, 2], "maxForce": 50, "frequency": 2, "dampingRatio": 0.5}},
     {"type": "FixedJoint2D", "fields": {"connectedBody": null, "anchor": [0.5, 0]}}]}
]})";

class PhysicsRegistration : public PhysicsTest {
  protected:
    // The registry is filled first, so that the physics types are among the names the world is
    // given and ParseTemplate can resolve them.
    PhysicsRegistration() {
        RegisterPhysicsComponents(registry);
        registry.InstallTypeNames(world);
    }
    ComponentRegistry registry;
};

TEST_F(PhysicsRegistration, TemplatesFillEveryField) {
    std::vector<ContentError> errors;
    auto level = ParseTemplate(registry, kLevel, "level.json", ".", errors);
    // Has to be an ASSERT, as the next line dereferences the level. The message is evaluated only
    // on failure, so errors.at(0) is not reached when the list is empty.
    ASSERT_NE(level, nullptr) << errors.at(0).ToString();
    InstantiateAll(world, *level);

    auto* ground = world.Find("Ground")->GetComponent<BoxCollider2D>();
    EXPECT_EQ(ground->size, (Vec2{10, 1}));
    // 0.8 has no exact binary form, so it is compared with a tolerance; whole numbers such as the
    // hinge's angles can be compared exactly.
    EXPECT_FLOAT_EQ(ground->friction, 0.8f);
    EXPECT_FLOAT_EQ(ground->bounciness, 0.1f);
    EXPECT_EQ(world.Find("Hook")->GetComponent<Rigidbody2D>()->bodyType, BodyType::Static);

    GameObject* piece = world.Find("Piece");
    auto* rb = piece->GetComponent<Rigidbody2D>();
    // The text "FreezePositionX|FreezeRotation" has to come out as both flags combined and no
    // others.
    EXPECT_EQ(rb->constraints,
              RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
    EXPECT_FLOAT_EQ(rb->gravityScale, 0.5f);
    EXPECT_FLOAT_EQ(rb->linearDrag, 0.1f);
    EXPECT_FLOAT_EQ(rb->angularDrag, 0.2f);
    EXPECT_NEAR(rb->Mass(), 2.0f, 1e-4f) << "density 2, a unit square centred by its offset";
    // The offset of (-0.5, -0.5) centres the unit square on the piece at (2, 6), so it ends at
    // (2.5, 6.5), just beyond this point.
    EXPECT_TRUE(physics.OverlapPoint({2.45f, 6.45f}));
    auto* hinge = piece->GetComponent<HingeJoint2D>();
    // Compares pointers: the id in the text must have become the live body in this world.
    EXPECT_EQ(hinge->ConnectedBody(), world.Find("Hook")->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(hinge->IsLinked());
    EXPECT_TRUE(hinge->useLimits);
    EXPECT_EQ(hinge->lowerAngle, -10);
    EXPECT_EQ(hinge->upperAngle, 10);
    EXPECT_EQ(hinge->anchor, (Vec2{-2, 0}));

    auto* goal = world.Find("Goal")->GetComponent<CircleCollider2D>();
    EXPECT_TRUE(goal->isTrigger);
    EXPECT_EQ(goal->radius, 2);
    // The goal's rim is at 5 + 2 = 7, so the point is just inside, and being a trigger does not
    // hide the goal from the query.
    EXPECT_EQ(physics.OverlapPoint({6.9f, 0}), goal);

    auto* pull = world.Find("Drag")->GetComponent<TargetJoint2D>();
    EXPECT_EQ(pull->target, (Vec2{1, 2}));
    EXPECT_EQ(pull->maxForce, 50);
    EXPECT_EQ(pull->frequency, 2);
    EXPECT_EQ(pull->dampingRatio, 0.5f);
    EXPECT_TRUE(world.Find("Drag")->GetComponent<FixedJoint2D>()->IsLinked()) << "null links to the world";
}

// One bad value is enough to refuse the whole template, yet parsing carries on after the first, so
// both mistakes are reported together and in document order.
TEST_F(PhysicsRegistration, BadValuesAreContentErrors) {
    std::vector<ContentError> errors;
    auto bad = ParseTemplate(registry, R"({"objects": [{"name": "a", "components": [
        {"type": "Rigidbody2D", "fields": {"bodyType": "Floating"}},
        {"type": "PolygonCollider2D", "fields": {"paths": [[[0, 0], [1]]]}}]}]})",
                             "bad.json", ".", errors);
    EXPECT_EQ(bad, nullptr);
    // Guards the two lookups below, which would read past the end if an error were missing.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].jsonPath, "/objects/0/components/0/fields/bodyType");
    // The path counts from zero: "paths/0/1" is the second point of the first path, [1], which has
    // one coordinate instead of two.
    EXPECT_EQ(errors[1].jsonPath, "/objects/0/components/1/fields/paths/0/1");
}

TEST_F(PhysicsRegistration, ACopiedPieceIsAPieceOfItsOwn) {
    // Cutting copies the live piece: its outline, its body settings and its
    // links to what lies outside it.
    Wall("Ground", {0, 0}, {20, 1});
    GameObject* piece = Object("Piece", {0, 3});
    auto* rb = piece->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(2);
    auto* outline = piece->AddComponent<PolygonCollider2D>();
    outline->SetPath(0, {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}});
    outline->SetDensity(3);

    GameObject* copy = CloneObject(world, registry, *piece, nullptr);
    // Puts five units between two pieces that are each two wide, so they cannot push each other
    // once time runs.
    copy->transform().SetPosition({5, 3, 0});
    auto* copyRb = copy->GetComponent<Rigidbody2D>();
    EXPECT_EQ(copyRb->gravityScale, 2);
    // The outline is 2 by 1, so density 3 gives a mass of 6. This holds only if the copy took over
    // both the outline and the density.
    EXPECT_NEAR(copyRb->Mass(), 6.0f, 1e-4f);
    // Compares the points themselves, not pointers to them.
    EXPECT_EQ(copy->GetComponent<PolygonCollider2D>()->paths, outline->paths);
    Seconds(2);
    // The ground's top is at y = 0.5 and the piece is half a unit tall on each side of its centre,
    // so the copy comes to rest at 1.0. Falling there from 3 shows that its body is live and not
    // just a set of copied fields.
    EXPECT_NEAR(copy->transform().Position().y, 1.0f, 0.03f);
    EXPECT_NEAR(copy->transform().Position().x, 5.0f, 1e-3f);
    // The original stays at its own x while the copy lands at 5, so moving one did not drag the
    // other along.
    EXPECT_NEAR(piece->transform().Position().x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
