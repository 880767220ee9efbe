// A physical map idles for most of its life: pieces resting or asleep, a
// sensor waiting, the erase tool asking what lies under the finger. None of
// that may touch the heap. This binary counts every operator new of the
// process, so it holds nothing else.
#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace engine::testing
