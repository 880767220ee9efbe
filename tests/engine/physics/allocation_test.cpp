// A physical map idles for most of its life: pieces resting or asleep, a
// sensor waiting, the erase tool asking what lies under the finger. None of
// that may touch the heap. This binary counts every operator new of the
// process, so it holds nothing else.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/target_joint_2d.h"
#include "physics_test_world.h"
#include "tests/support/allocation_counter.h"

using rubout_test::allocations;
using rubout_test::counting;

namespace engine::testing {
namespace {

class SteadyState : public PhysicsTest {
  protected:
    template <class F>
    long AllocationsDuring(F&& f) {
        allocations = 0;
        counting = true;
        f();
        counting = false;
        return allocations.load();
    }
};

// Without this the other test could pass because nothing was counted.
TEST_F(SteadyState, TheCounterSeesAllocations) {
    EXPECT_GT(AllocationsDuring([&] { Wall("Wall", {0, 0}, {1, 1}); }), 0);
}

TEST_F(SteadyState, IdleAndRestingBodiesCostNothing) {
    Wall("Ground", {0, 0}, {40, 1});
    for (int i = 0; i < 8; ++i) Crate("Crate" + std::to_string(i), {-10.0f + 2.5f * i, 1});
    Crate("Stacked", {-10, 2});
    auto* zone = Wall("Zone", {12, 3}, {3, 3});
    zone->SetIsTrigger(true);
    zone->gameObject().AddComponent<ContactLog>();
    Ball("Inside", {12, 3})->SetGravityScale(0);
    Rigidbody2D* glider = Ball("Glider", {-20, 20});
    glider->SetGravityScale(0);
    glider->SetVelocity({1, 0});
    Rigidbody2D* bob = Ball("Bob", {2, 10}, 0.2f);
    bob->gameObject().AddComponent<HingeJoint2D>()->SetAnchor({0, 2});
    Rigidbody2D* dragged = Crate("Dragged", {5, 15});
    dragged->gameObject().AddComponent<TargetJoint2D>()->SetTarget({5, 16});
    Seconds(3);

    long during = AllocationsDuring([&] {
        for (int i = 0; i < 120; ++i) {
            physics.OverlapCircle({0.1f * i, 1}, 0.5f, 1u);
            world.Frame();
        }
    });
    EXPECT_EQ(during, 0);
    EXPECT_FALSE(glider->IsSleeping()) << "some bodies were moving all along";
}

// Counts what it hears, and nothing else: a listener that allocates would be counted too.
struct Tally : Component {
    int enters = 0, exits = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

// The erase tool's way with the check cells: a trigger that follows the
// finger across a grid of trigger cells, touching and leaving dozens a
// second, and is hidden and shown again between strokes. Once a first
// stroke has grown what the contacts keep, the same stroke again costs
// nothing.
TEST_F(SteadyState, ContactsThatComeAndGoCostNothingOnceSeen) {
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column) {
            auto* cell = Wall("Cell", {-7.0f + 2.0f * column, 2.0f + 2.0f * row}, {1.5f, 1.5f});
            cell->SetIsTrigger(true);
            cell->gameObject().AddComponent<Tally>();
        }
    Rigidbody2D* eraser = Ball("Eraser", {-9, 0}, 0.6f);
    eraser->SetGravityScale(0);  // a weightless body: Box2D matches static cells only with moving bodies
    eraser->gameObject().GetComponent<Collider2D>()->SetIsTrigger(true);
    auto* heard = eraser->gameObject().AddComponent<Tally>();

    auto stroke = [&] {
        eraser->gameObject().SetActive(true);
        for (int i = 0; i <= 120; ++i) {
            const float t = static_cast<float>(i) / 120;
            const float row = std::floor(t * 6);
            const float along = t * 6 - row;
            const float x = static_cast<int>(row) % 2 == 0 ? -8 + 16 * along : 8 - 16 * along;
            eraser->transform().SetPosition({x, 2.0f + 2.0f * row, 0});
            world.Frame();
        }
        eraser->transform().SetPosition({-9, 0, 0});  // off the grid before it goes
        world.Frame();
        eraser->gameObject().SetActive(false);
        world.Frame();
    };
    stroke();
    const int firstEnters = heard->enters;
    ASSERT_GT(firstEnters, 20) << "the stroke crossed the cells";
    EXPECT_EQ(heard->exits, firstEnters);

    EXPECT_EQ(AllocationsDuring(stroke), 0);
    EXPECT_EQ(heard->enters, 2 * firstEnters) << "the same stroke, the same cells";
    EXPECT_EQ(heard->exits, heard->enters);
}

}  // namespace
}  // namespace engine::testing
